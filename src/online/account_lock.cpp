#include "online/account_lock.h"

#include "base/session_lock.h"

namespace virtak {
namespace {

SessionLock& account_lock() {
  static auto* const lock = new SessionLock("Virtak_KakaoAccount_Mutex");  // never destroyed: workers may outlive exit
  return *lock;
}

}  // namespace

bool lock_account_file(std::chrono::milliseconds wait) { return account_lock().lock(wait); }

void unlock_account_file() { account_lock().unlock(); }

}  // namespace virtak
