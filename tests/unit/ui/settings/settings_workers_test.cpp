/*
 * Tests WorkerTracker with spawn_tracked: running() counts a body until it has returned and its
 * captures are destroyed, wait_idle(timeout) reports whether the count reached zero in time, and a
 * thrown exception still ends the count.
 */
#include "ui/settings/settings_workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

namespace virtak {
namespace {

using namespace std::chrono_literals;

TEST(SettingsWorkers, CountedUntilTheBodyAndWhatItHoldsAreGone) {
  WorkerTracker workers;
  EXPECT_TRUE(workers.wait_idle(0ms));
  auto release = std::make_shared<std::atomic<bool>>(false);
  auto held = std::make_shared<int>(7);
  std::weak_ptr<int> watch = held;
  // held is moved into the body, so the body is its only owner and watch expires only once the
  // body is destroyed.
  spawn_tracked(workers, [release, held = std::move(held)] {
    while (!*release) std::this_thread::sleep_for(1ms);
  });
  EXPECT_EQ(workers.running(), 1);
  EXPECT_FALSE(workers.wait_idle(20ms));
  *release = true;
  ASSERT_TRUE(workers.wait_idle(10s));
  // What the body captured went before the count did.
  EXPECT_TRUE(watch.expired());
}

TEST(SettingsWorkers, AThrowingBodyStillEndsItsCount) {
  WorkerTracker workers;
  // Three bodies that throw must all leave the count, or wait_idle would time out.
  for (int i = 0; i < 3; ++i) spawn_tracked(workers, [] { throw std::runtime_error("boom"); });
  EXPECT_TRUE(workers.wait_idle(10s));
  EXPECT_EQ(workers.running(), 0);
}

}  // namespace
}  // namespace virtak
