#pragma once
// The one lock the main process and the settings process both hold while
// they read or write kakao_account.dat, so neither sees the other's file
// half-way through a replace or a delete.
#include <chrono>

namespace virtak {

// False when the lock was not free within `wait`. A lock left behind by a
// process that ended while holding it counts as taken.
bool lock_account_file(std::chrono::milliseconds wait);
// Only on the thread that took it.
void unlock_account_file();

}  // namespace virtak
