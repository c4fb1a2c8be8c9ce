#include "base/session_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace virtak {
namespace {

using namespace std::chrono_literals;

TEST(SessionLock, TwoHoldersOfOneNameTakeItInTurn) {
  // Two handles to one name, as the two processes have; on two threads,
  // since a thread may take a lock it holds again.
  SessionLock mine("Virtak_Test_SessionLock");
  SessionLock theirs("Virtak_Test_SessionLock");
  SessionLock other_name("Virtak_Test_SessionLock_Other");
  ASSERT_TRUE(mine.lock(0ms));
  std::atomic<bool> tried{false};
  bool refused = false, other_name_free = false, taken = false;
  std::thread other([&] {
    refused = !theirs.lock(0ms);
    other_name_free = other_name.lock(0ms);
    if (other_name_free) other_name.unlock();
    tried = true;
    tried.notify_one();
    // Waits for as long as the first holder keeps it.
    taken = theirs.lock(60s);
    if (taken) theirs.unlock();
  });
  tried.wait(false);
  mine.unlock();
  other.join();
  EXPECT_TRUE(refused);
  EXPECT_TRUE(other_name_free);
  EXPECT_TRUE(taken);
  EXPECT_TRUE(mine.lock(0ms));
  mine.unlock();
}

}  // namespace
}  // namespace virtak
