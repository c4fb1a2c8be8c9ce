// Native stand-in: one process, so a process-wide mutex does.
#include <mutex>

#include "online/account_lock.h"

namespace virtak {
namespace {

std::timed_mutex& account_mutex() {
  static auto* const m = new std::timed_mutex;  // never destroyed: workers may outlive exit
  return *m;
}

}  // namespace

bool lock_account_file(std::chrono::milliseconds wait) { return account_mutex().try_lock_for(wait); }

void unlock_account_file() { account_mutex().unlock(); }

}  // namespace virtak
