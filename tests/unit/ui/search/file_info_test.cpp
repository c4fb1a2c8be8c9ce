// File details are read by threads of their own: a read that hangs (a file
// on an unreachable share) must never hold up the caller.
#include "ui/search/file_info.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace virtak {
namespace {

using namespace std::chrono_literals;

// A reader whose reads of chosen paths hang until released, counting reads
// and ready signals.
struct FakeDisk {
  std::mutex mu;
  std::condition_variable cv;
  std::map<std::string, int> reads;
  std::map<std::string, bool> hanging;
  int ready = 0;

  FileInfo read(const std::string& path) {
    std::unique_lock lock(mu);
    ++reads[path];
    cv.notify_all();
    cv.wait(lock, [&] { return !hanging[path]; });
    return FileInfo{path.size(), "modified " + path};
  }
  void on_ready() {
    std::lock_guard lock(mu);
    ++ready;
    cv.notify_all();
  }
  void hang(const std::string& path, bool on) {
    std::lock_guard lock(mu);
    hanging[path] = on;
    cv.notify_all();
  }
  template <class P>
  bool wait_for(P pred) {
    std::unique_lock lock(mu);
    return cv.wait_for(lock, 10s, pred);
  }
  int reads_of(const std::string& path) {
    std::lock_guard lock(mu);
    return reads[path];
  }
};

class FileInfoStoreTest : public ::testing::Test {
 protected:
  // The reader threads share the disk: they may outlive the test.
  FileInfoStore make(std::size_t readers) {
    return FileInfoStore([d = disk_](const std::string& p) { return d->read(p); }, [d = disk_] { d->on_ready(); },
                         readers);
  }
  // Asks until the record is there. (The store never holds its own lock
  // while it reads or reports, so asking under the disk's lock is safe.)
  std::optional<FileInfo> settle(FileInfoStore& store, const std::string& path) {
    std::optional<FileInfo> got;
    disk.wait_for([&] { return (got = store.get(path)).has_value(); });
    return got;
  }
  std::shared_ptr<FakeDisk> disk_ = std::make_shared<FakeDisk>();
  FakeDisk& disk = *disk_;
};

TEST_F(FileInfoStoreTest, AHangingReadNeitherBlocksTheCallerNorOtherFiles) {
  disk.hang("\\\\dead\\share\\a.txt", true);
  FileInfoStore store = make(2);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(store.get("\\\\dead\\share\\a.txt"), std::nullopt);
  ASSERT_TRUE(disk.wait_for([&] { return disk.reads["\\\\dead\\share\\a.txt"] == 1; }));
  // Asked every frame while it hangs: answered at once, read only once.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(store.get("\\\\dead\\share\\a.txt"), std::nullopt);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);

  EXPECT_EQ(settle(store, "C:\\local.txt"), (FileInfo{12, "modified C:\\local.txt"}));
  EXPECT_EQ(disk.reads_of("\\\\dead\\share\\a.txt"), 1);

  // The share answers at last: the window is asked to repaint (once per
  // record) and shows it.
  disk.hang("\\\\dead\\share\\a.txt", false);
  ASSERT_TRUE(disk.wait_for([&] { return disk.ready == 2; }));
  const std::string dead = "\\\\dead\\share\\a.txt";
  EXPECT_EQ(store.get(dead), (FileInfo{dead.size(), "modified " + dead}));
  EXPECT_EQ(disk.reads_of("\\\\dead\\share\\a.txt"), 1);
}

TEST_F(FileInfoStoreTest, ReadOncePerSummon) {
  FileInfoStore store = make(1);
  ASSERT_TRUE(settle(store, "C:\\a"));
  EXPECT_TRUE(store.get("C:\\a"));
  EXPECT_EQ(disk.reads_of("C:\\a"), 1);
  store.clear();  // a new summon
  EXPECT_EQ(store.size(), 0u);
  EXPECT_EQ(store.get("C:\\a"), std::nullopt);
  ASSERT_TRUE(settle(store, "C:\\a"));
  EXPECT_EQ(disk.reads_of("C:\\a"), 2);
}

TEST_F(FileInfoStoreTest, EmptiedWhenItHoldsMoreThanTheLimit) {
  FileInfoStore store = make(1);
  for (std::size_t i = 0; i <= FileInfoStore::kMaxRecords; ++i) ASSERT_TRUE(settle(store, std::to_string(i)));
  EXPECT_EQ(store.size(), FileInfoStore::kMaxRecords + 1);
  ASSERT_TRUE(settle(store, "one more"));
  EXPECT_EQ(store.size(), 1u);
}

TEST_F(FileInfoStoreTest, ReadsStillRunningOutliveTheStore) {
  disk.hang("slow", true);
  {
    FileInfoStore store = make(1);
    store.get("slow");
    ASSERT_TRUE(disk.wait_for([&] { return disk.reads["slow"] == 1; }));
    store.get("queued");
  }
  disk.hang("slow", false);
  // The finished read is dropped quietly and nothing waiting is read.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(disk.reads_of("queued"), 0);
  EXPECT_TRUE(disk.wait_for([&] { return disk.ready == 0; }));
}

}  // namespace
}  // namespace virtak
