#pragma once
// A lock that the processes of the user's logon session share by name (a
// named mutex of the session on Windows), for files both processes replace.
#include <chrono>
#include <string_view>

namespace virtak {

class SessionLock {
 public:
  // Opened once and kept for the life of the process.
  explicit SessionLock(std::string_view name);
  SessionLock(const SessionLock&) = delete;
  SessionLock& operator=(const SessionLock&) = delete;

  // False when it was not free within `wait` (zero: only when free now). A
  // lock left behind by a process that ended while holding it is taken.
  bool lock(std::chrono::milliseconds wait);
  // Only on the thread that took it.
  void unlock();

 private:
  void* handle_;
};

}  // namespace virtak
