#include <windows.h>

#include "online/account_lock.h"

namespace virtak {
namespace {

// Local\ keeps it to the logon session, where both processes live.
constexpr wchar_t kMutexName[] = L"Local\\Virtak_KakaoAccount_Mutex";

HANDLE account_mutex() {
  // Opened once and kept for the life of the process.
  static const HANDLE h = CreateMutexW(nullptr, FALSE, kMutexName);
  return h;
}

}  // namespace

bool lock_account_file(std::chrono::milliseconds wait) {
  HANDLE h = account_mutex();
  if (h == nullptr) return false;
  DWORD ms = wait.count() <= 0 ? 0 : wait.count() >= INFINITE ? INFINITE - 1 : static_cast<DWORD>(wait.count());
  DWORD r = WaitForSingleObject(h, ms);
  // Abandoned: the owner ended without releasing it. Each write replaces the
  // file whole, so what it left behind is still a complete file.
  return r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
}

void unlock_account_file() {
  if (HANDLE h = account_mutex()) ReleaseMutex(h);
}

}  // namespace virtak
