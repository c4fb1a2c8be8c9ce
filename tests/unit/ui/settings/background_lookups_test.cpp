// The look-ups the settings window runs off its user-interface thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "ui/settings/drive_scan.h"
#include "ui/settings/folder_probe.h"

namespace virtak {
namespace {

using namespace std::chrono_literals;

// Holds the look-ups until released, like a disconnected share.
class Gate {
 public:
  void wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    cv_.wait(lock, [&] { return open_; });
  }
  void open() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      open_ = true;
    }
    cv_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool open_ = false;
};

template <class F>
bool eventually(F done) {
  for (int i = 0; i < 500; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return done();
}

TEST(FolderProbe, AnswersArriveLaterAndASlowPathHoldsNoOther) {
  WorkerTracker workers;
  auto gate = std::make_shared<Gate>();
  auto questions = std::make_shared<std::atomic<int>>(0);
  auto changes = std::make_shared<std::atomic<int>>(0);
  FolderProbe probe(
      [gate, questions](const std::string& path) {
        ++*questions;
        if (path == "\\\\offline\\share") gate->wait();
        return path != "C:\\gone" && path != "\\\\offline\\share";
      },
      [changes] { ++*changes; }, workers);
  const std::vector<std::string> paths = {"C:\\Work", "C:\\gone", "\\\\offline\\share"};
  EXPECT_EQ(probe.reachable("C:\\Work"), std::nullopt);
  probe.ask(paths, 0);
  ASSERT_TRUE(eventually([&] { return questions->load() == 3; }));
  ASSERT_TRUE(eventually([&] { return probe.reachable("C:\\gone").has_value(); }));
  ASSERT_TRUE(eventually([&] { return probe.reachable("C:\\Work").has_value(); }));
  EXPECT_EQ(probe.reachable("C:\\Work"), true);
  EXPECT_EQ(probe.reachable("C:\\gone"), false);
  EXPECT_EQ(probe.reachable("\\\\offline\\share"), std::nullopt);
  EXPECT_EQ(changes->load(), 2);

  // Within the second nothing is asked again; after it, only the paths
  // without a question out are.
  probe.ask(paths, 0.5);
  EXPECT_EQ(questions->load(), 3);
  probe.ask(paths, 1.5);
  ASSERT_TRUE(eventually([&] { return questions->load() == 5; }));
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(questions->load(), 5);
  EXPECT_EQ(changes->load(), 2);  // the same answers again call no one
  // The question still out keeps the process from ending as if idle.
  ASSERT_TRUE(eventually([&] { return workers.running() == 1; }));
  EXPECT_FALSE(workers.wait_idle(20ms));

  gate->open();
  ASSERT_TRUE(eventually([&] { return probe.reachable("\\\\offline\\share").has_value(); }));
  EXPECT_EQ(probe.reachable("\\\\offline\\share"), false);
  EXPECT_TRUE(workers.wait_idle(10s));
}

TEST(FolderProbe, AFailingCheckKeepsTheLastAnswer) {
  WorkerTracker workers;
  auto fail = std::make_shared<std::atomic<bool>>(false);
  auto asked = std::make_shared<std::atomic<int>>(0);
  FolderProbe probe(
      [fail, asked](const std::string&) {
        ++*asked;
        if (*fail) throw std::runtime_error("gone");
        return true;
      },
      nullptr, workers);
  probe.ask({"D:\\"}, 0);
  ASSERT_TRUE(eventually([&] { return probe.reachable("D:\\").has_value(); }));
  *fail = true;
  probe.ask({"D:\\"}, 2);
  ASSERT_TRUE(eventually([&] { return asked->load() == 2; }));
  ASSERT_TRUE(workers.wait_idle(10s));
  EXPECT_EQ(probe.reachable("D:\\"), true);
}

TEST(DriveScan, EachListArrivesOnItsOwnAndIsCountedUntilThen) {
  WorkerTracker workers;
  auto gate = std::make_shared<Gate>();
  auto arrived = std::make_shared<std::atomic<int>>(0);
  DriveScan::Io io;
  io.fixed_drives = [] { return std::vector<DriveItem>{{"C:\\", "Windows (C:)"}}; };
  io.network_locations = [gate] {
    gate->wait();
    return std::vector<DriveItem>{{"Z:\\", "fileserver\\share (Z:)"}};
  };
  DriveScan scan(
      io, [arrived] { ++*arrived; }, workers);
  ASSERT_TRUE(eventually([&] { return scan.fixed_drives().has_value(); }));
  EXPECT_EQ(scan.fixed_drives()->at(0).label, "Windows (C:)");
  EXPECT_FALSE(scan.network_locations().has_value());
  // A look-up held by a dead share keeps the process from ending as if idle.
  ASSERT_TRUE(eventually([&] { return workers.running() == 1; }));
  EXPECT_FALSE(workers.wait_idle(20ms));
  gate->open();
  ASSERT_TRUE(eventually([&] { return scan.network_locations().has_value(); }));
  EXPECT_EQ(scan.network_locations()->size(), 1u);
  ASSERT_TRUE(eventually([&] { return arrived->load() == 2; }));
  EXPECT_TRUE(workers.wait_idle(10s));
}

TEST(DriveScan, AFailedLookUpAnswersWithNothing) {
  WorkerTracker workers;
  DriveScan::Io io;
  io.fixed_drives = []() -> std::vector<DriveItem> { throw std::runtime_error("no drives"); };
  io.network_locations = [] { return std::vector<DriveItem>{}; };
  DriveScan scan(io, nullptr, workers);
  ASSERT_TRUE(workers.wait_idle(10s));
  EXPECT_TRUE(scan.fixed_drives().has_value() && scan.network_locations().has_value());
  EXPECT_TRUE(scan.fixed_drives()->empty());
}

}  // namespace
}  // namespace virtak
