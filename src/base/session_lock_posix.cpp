// Native stand-in: one process, so a lock per name within it does.
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

#include "base/session_lock.h"

namespace virtak {
namespace {

struct NamedLock {
  std::mutex mutex;
  std::condition_variable freed;
  bool held = false;
};

NamedLock& by_name(std::string_view name) {
  // Never destroyed: workers may outlive exit.
  static auto* const guard = new std::mutex;
  static auto* const locks = new std::map<std::string, NamedLock, std::less<>>;
  std::lock_guard g(*guard);
  return (*locks)[std::string(name)];
}

}  // namespace

SessionLock::SessionLock(std::string_view name) : handle_(&by_name(name)) {}

bool SessionLock::lock(std::chrono::milliseconds wait) {
  auto& named = *static_cast<NamedLock*>(handle_);
  std::unique_lock l(named.mutex);
  if (!named.freed.wait_for(l, wait, [&] { return !named.held; })) return false;
  named.held = true;
  return true;
}

void SessionLock::unlock() {
  auto& named = *static_cast<NamedLock*>(handle_);
  {
    std::lock_guard l(named.mutex);
    named.held = false;
  }
  named.freed.notify_one();
}

}  // namespace virtak
