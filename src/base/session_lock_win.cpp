#include <windows.h>

#include <string>

#include "base/session_lock.h"
#include "base/wide_win.h"

namespace virtak {

// Local\ keeps it to the logon session, where both processes live.
SessionLock::SessionLock(std::string_view name)
    : handle_(CreateMutexW(nullptr, FALSE, (L"Local\\" + to_wide(name)).c_str())) {}

bool SessionLock::lock(std::chrono::milliseconds wait) {
  if (handle_ == nullptr) return false;
  DWORD ms = wait.count() <= 0 ? 0 : wait.count() >= INFINITE ? INFINITE - 1 : static_cast<DWORD>(wait.count());
  DWORD r = WaitForSingleObject(handle_, ms);
  // Abandoned: the owner ended without releasing it. The files it guards are
  // replaced whole, so what it left behind is still a complete file.
  return r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
}

void SessionLock::unlock() {
  if (handle_ != nullptr) ReleaseMutex(handle_);
}

}  // namespace virtak
