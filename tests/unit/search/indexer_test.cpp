/*
 * Tests index_roots, reindex_wait and the Indexer over a FakeTree. The IndexerTest fixture fills
 * IndexerIo with callbacks; gate, hold, wait_at and release let a test pause the indexer at the
 * catalog step or at a named root and check what has been published so far. Runs use run_once on a
 * ScopedThread, or run fed through a Signal channel. The fixture's mutex and condition variable
 * protect held, reached and the last reported counts, which both threads share.
 */
#include "search/indexer.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "support/fake_tree.h"

namespace virtak {
namespace {

using Counts = std::vector<std::pair<std::string, std::uint64_t>>;

// How long a test waits for the indexer before it fails instead of hanging.
constexpr auto kPatience = std::chrono::seconds(10);

// A thread that is always joined: leaving the scope (a failed ASSERT too)
// runs `stop` first, which must let `body` finish.
class ScopedThread {
 public:
  // stop_ is declared before thread_, so it is fully built before the thread starts running body.
  ScopedThread(std::function<void()> stop, std::function<void()> body)
      : stop_(std::move(stop)), thread_(std::move(body)) {}
  ~ScopedThread() { join(); }
  ScopedThread(const ScopedThread&) = delete;
  ScopedThread& operator=(const ScopedThread&) = delete;
  // This can be called more than once; stop_ runs first so that a body blocked at a gate or on a
  // channel can return and be joined.
  void join() {
    if (!thread_.joinable()) return;
    stop_();
    thread_.join();
  }

 private:
  std::function<void()> stop_;
  std::thread thread_;
};

TEST(IndexRoots, WhichFoldersBecomeRoots) {
  test::FakeTree tree;
  tree.dir("C:\\")
      .dir("D:\\")
      .dir("D:\\Data")
      .dir("D:\\Data2")
      .dir("D:\\Projects\\app")
      .dir("D:\\.notes")
      .dir("D:\\Hidden", kAttrHidden)
      .dir("D:\\Hidden\\keep")
      .dir("D:\\node_modules\\pkg")
      .dir("D:\\Deep\\a\\b\\c")
      .dir("D:\\Work\\x");
  std::vector<DriveItem> locations = {
      {"Z:\\", "share (Z:)"}, {"\\\\nas\\photos", "Photos"}, {"\\\\NAS\\Photos", "again"}};
  struct Case {
    const char* what;
    std::function<void(Config&)> setup;
    std::vector<IndexRoot> roots;
  } cases[] = {
      {"drives, an extra folder inside one, network locations",
       [](Config& c) { c.index_folders = {"D:\\Projects"}; },
       {{"C:\\", false}, {"D:\\", false}, {"Z:\\", true}, {"\\\\nas\\photos", true}}},
      {"drives off: the extra folder is a root of its own",
       [](Config& c) {
         c.index_drives = false;
         c.index_network = false;
         c.index_folders = {"D:\\Projects"};
       },
       {{"D:\\Projects", false}}},
      {"only a path-boundary prefix covers a folder",
       [](Config& c) {
         c.index_drives = false;
         c.index_network = false;
         c.index_folders = {"D:\\Data", "D:\\Data2", "d:\\data\\"};
       },
       {{"D:\\Data", false}, {"D:\\Data2", false}}},
      {"folders the drive walk prunes are roots of their own",
       [](Config& c) {
         c.index_network = false;
         c.excluded_folders = {"D:\\Work"};
         c.index_folders = {"D:\\.notes", "D:\\Hidden\\keep", "D:\\node_modules\\pkg", "D:\\Work\\x"};
       },
       {{"C:\\", false},
        {"D:\\", false},
        {"D:\\.notes", false},
        {"D:\\Hidden\\keep", false},
        {"D:\\node_modules\\pkg", false},
        {"D:\\Work\\x", false}}},
      {"a folder deeper than the drive walk goes is a root of its own",
       [](Config& c) {
         c.index_network = false;
         c.max_depth = 3;
         // Level 3 lists nothing below it at depth 3; level 2 still does.
         c.index_folders = {"D:\\Deep\\a\\b", "D:\\Deep\\a"};
       },
       {{"C:\\", false}, {"D:\\", false}, {"D:\\Deep\\a\\b", false}}},
      {"excluded extra folders, UNC extra folders",
       [](Config& c) {
         c.index_drives = false;
         c.index_network = false;
         c.excluded_folders = {"E:\\Skip\\"};
         c.index_folders = {"e:\\SKIP", "\\\\server\\share"};
       },
       {{"\\\\server\\share", true}}},
      {"a location already listed as an extra folder, in other case",
       [](Config& c) {
         c.index_drives = false;
         c.index_folders = {"\\\\NAS\\PHOTOS"};
       },
       {{"\\\\NAS\\PHOTOS", true}, {"Z:\\", true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Config cfg;
    // The default exclusions are removed so that only what each case sets applies.
    cfg.excluded_folders.clear();
    c.setup(cfg);
    EXPECT_EQ(index_roots(cfg, {"C:\\", "D:\\"}, locations, tree), c.roots);
  }
}

// A folder whose lower-case form has a different byte length, such as the Kelvin sign, is never
// matched against another folder, so both stay as roots. Folders that only differ in ordinary
// case, including capital omega, still merge.
TEST(IndexRoots, FoldersWhoseLowerCaseHasAnotherLength) {
  // Windows tells these signs from the letters they lower-case to, so each
  // such folder is a root of its own and never cut short.
  struct Case {
    const char* what;
    std::string first, second;
    bool second_is_root;
  } cases[] = {
      {"Kelvin sign, then k", "C:\\F\\\u212A", "C:\\F\\k\\x", true},
      {"k, then Kelvin sign", "C:\\F\\k", "C:\\F\\\u212A\\x", true},
      {"Kelvin sign and k side by side", "C:\\F\\\u212A", "C:\\F\\k", true},
      {"Ohm sign, then omega", "C:\\F\\\u2126", "C:\\F\\\u03C9\\x", true},
      {"Angstrom sign, then a with ring", "C:\\F\\\u212B", "C:\\F\\\u00E5\\x", true},
      {"capital sharp s, then sharp s", "C:\\F\\\u1E9E", "C:\\F\\\u00DF\\x", true},
      {"the same sign below", "C:\\F\\\u212A", "C:\\F\\\u212A\\x", false},
      {"ordinary case", "C:\\F\\Data", "c:\\f\\DATA\\x", false},
      {"capital omega, then omega", "C:\\F\\\u03A9", "C:\\F\\\u03C9\\x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::FakeTree tree;
    // The first one's walk reaches x below it when the two are one folder.
    tree.dir(c.first + "\\x").dir(c.second);
    Config cfg;
    cfg.index_drives = false;
    cfg.index_network = false;
    cfg.excluded_folders.clear();
    cfg.index_folders = {c.first, c.second};
    std::vector<IndexRoot> expected = {{c.first, false}};
    if (c.second_is_root) expected.push_back({c.second, false});
    EXPECT_EQ(index_roots(cfg, {}, {}, tree), expected);
  }
}

// Any wait below five minutes is raised to five; the largest 32-bit value passes through without
// overflow.
TEST(IndexRoots, WaitIsAtLeastFiveMinutes) {
  EXPECT_EQ(reindex_wait(0), std::chrono::minutes(5));
  EXPECT_EQ(reindex_wait(5), std::chrono::minutes(5));
  EXPECT_EQ(reindex_wait(30), std::chrono::minutes(30));
  EXPECT_EQ(reindex_wait(4294967295u), std::chrono::minutes(4294967295LL));
}

// An indexer over a small fake machine whose progress the test can hold.
class IndexerTest : public ::testing::Test {
 protected:
  IndexerTest() {
    tree.dir("C:\\").file("C:\\a.txt").file("C:\\b.txt").dir("D:\\").file("D:\\c.pdf").dir("E:\\").file("E:\\d.png");
    Config c;
    c.index_network = false;
    c.excluded_folders.clear();
    config = std::make_shared<SharedConfig>(c);
    io.source = &tree;
    io.fixed_drive_roots = [] { return std::vector<std::string>{"C:\\", "D:\\", "E:\\"}; };
    io.catalog = [this] {
      // A test can stop a run before the catalog is built by holding "catalog".
      gate("catalog");
      IndexChunkBuilder b;
      b.add_builtin("메모장", "notepad", "notepad.exe", "");
      return AppCatalog{b.finish(), {"메모장"}};
    };
    io.settle = std::chrono::milliseconds(50);
    io.set_indexing = [] {};
    // Each root's name is also a gate point, reached when the indexer reports that root.
    io.set_indexing_root = [this](const std::string& root) { gate(root); };
    io.set_indexed = [this](Counts counts, std::uint64_t total) {
      std::lock_guard<std::mutex> lock(mutex);
      last_counts = std::move(counts);
      last_total = total;
    };
  }

  void TearDown() override { release(); }

  // Blocks the indexer at the named point while the test holds it.
  void gate(const std::string& point) {
    // The point is recorded and waiters are woken, then the indexer blocks for as long as the test
    // holds this point.
    std::unique_lock<std::mutex> lock(mutex);
    reached = point;
    changed.notify_all();
    changed.wait(lock, [&] { return held != point; });
  }
  void hold(const std::string& point) {
    // This must be called before the indexer reaches the point, or the gate will not block.
    std::lock_guard<std::mutex> lock(mutex);
    held = point;
  }
  [[nodiscard]] bool wait_at(const std::string& point) {
    std::unique_lock<std::mutex> lock(mutex);
    // Gives up after kPatience so that the test fails instead of hanging.
    return changed.wait_for(lock, kPatience, [&] { return reached == point; });
  }
  void release() {
    std::lock_guard<std::mutex> lock(mutex);
    // Clearing held lets every gate pass, both now and later.
    held.clear();
    changed.notify_all();
  }
  std::size_t published_entries() {
    std::size_t n = 0;
    // Sums the sizes of all chunks in the current snapshot.
    for (const ChunkPtr& c : *index->snapshot()) n += c->size();
    return n;
  }
  [[nodiscard]] bool wait_runs(Indexer& ix, std::uint64_t n) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // Polls runs() every 5 ms until it reaches n or the deadline passes.
    while (ix.runs() < n) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  // A run on its own thread, let go of the gate before it is joined.
  ScopedThread run_in_background(Indexer& ix) {
    // Releasing the gate first lets a run blocked at a gate finish, so the join does not hang.
    return ScopedThread([this] { release(); }, [&ix] { ix.run_once(); });
  }

  test::FakeTree tree;
  SharedConfigPtr config;
  SharedIndexPtr index = std::make_shared<SharedIndex>();
  IndexerIo io;
  std::mutex mutex;
  std::condition_variable changed;
  std::string held, reached;
  Counts last_counts;
  std::uint64_t last_total = 0;
};

TEST_F(IndexerTest, FirstRunPublishesEarlyAndCountsEveryRoot) {
  Indexer ix(index, config, io);
  hold("D:\\");
  ScopedThread t = run_in_background(ix);
  ASSERT_TRUE(wait_at("D:\\"));
  // The catalog and the finished root C:\ are searchable while D:\ waits.
  EXPECT_EQ(published_entries(), 1u + 3u);
  release();
  t.join();
  EXPECT_EQ(published_entries(), 1u + 3u + 2u + 2u);
  EXPECT_EQ(last_counts, (Counts{{"C:\\", 3}, {"D:\\", 2}, {"E:\\", 2}}));
  EXPECT_EQ(last_total, 8u);
}

TEST_F(IndexerTest, ProgressIsReportedInOrder) {
  std::vector<std::string> events;
  io.set_indexing = [&] { events.push_back("indexing"); };
  io.set_indexing_root = [&](const std::string& root) { events.push_back("root " + root); };
  io.set_indexed = [&](Counts counts, std::uint64_t total) {
    events.push_back("indexed " + std::to_string(counts.size()) + " " + std::to_string(total));
  };
  Indexer(index, config, io).run_once();
  // The events show indexing first, each root in order, and the counts and total once at the end.
  EXPECT_EQ(events, (std::vector<std::string>{"indexing", "root C:\\", "root D:\\", "root E:\\", "indexed 3 8"}));
}

TEST_F(IndexerTest, LaterRunsKeepTheOldIndexUntilTheEnd) {
  Indexer ix(index, config, io);
  ix.run_once();
  ChunkList before = index->snapshot();
  tree.file("E:\\new.txt");
  hold("E:\\");
  ScopedThread t = run_in_background(ix);
  ASSERT_TRUE(wait_at("E:\\"));
  // While a later run is in progress, the snapshot stays the one from the previous run.
  EXPECT_EQ(index->snapshot(), before);
  release();
  t.join();
  // The earlier 8 entries plus E:\new.txt.
  EXPECT_EQ(published_entries(), 9u);
}

TEST_F(IndexerTest, TheCapStopsLaterRoots) {
  io.max_entries = 5;  // catalog 1 + C: 3 = 4, D: may add one more, E: is never started
  Indexer ix(index, config, io);
  ix.run_once();
  EXPECT_EQ(last_counts, (Counts{{"C:\\", 3}, {"D:\\", 1}}));
  EXPECT_EQ(last_total, 5u);
}

// The fake machine, with one folder whose reading throws.
class ThrowingSource : public DirectorySource {
 public:
  ThrowingSource(DirectorySource& inner, std::string bad) : bad(std::move(bad)), inner_(inner) {}
  std::optional<DirItem> stat(const std::string& path) override {
    // Only a stat of the exact bad path throws; everything else goes to the wrapped source.
    if (path == bad) throw std::length_error("a path too long");
    return inner_.stat(path);
  }
  std::unique_ptr<DirListing> list(const std::string& dir) override { return inner_.list(dir); }
  std::string display_name(const std::string& root) override { return inner_.display_name(root); }

  std::string bad;

 private:
  DirectorySource& inner_;
};

TEST_F(IndexerTest, AFailedRunIsReportedAndTheIndexStays) {
  ThrowingSource source(tree, "E:\\");
  io.source = &source;
  std::vector<std::string> failures;
  io.run_failed = [&](const std::string& what) {
    std::lock_guard<std::mutex> lock(mutex);
    failures.push_back(what);
    changed.notify_all();
  };
  auto [tx, rx] = make_channel<Signal>();
  Indexer ix(index, config, io);
  // The stop step replaces the only sender with an empty one, which ends run's loop.
  ScopedThread t([&] { tx = Sender<Signal>(); }, [&ix, rx = std::move(rx)]() mutable { ix.run(std::move(rx)); });
  {
    std::unique_lock<std::mutex> lock(mutex);
    // The failure is reported through run_failed from the first run, which starts without any
    // signal.
    ASSERT_TRUE(changed.wait_for(lock, kPatience, [&] { return !failures.empty(); }));
  }
  EXPECT_EQ(failures, std::vector<std::string>{"a path too long"});
  // The catalog, C:\ and D:\ were published before E:\ failed.
  EXPECT_EQ(published_entries(), 1u + 3u + 2u);
  // A failed run never calls set_indexed.
  EXPECT_TRUE(last_counts.empty());

  // The thread lives on: the next run, E:\ readable again, finishes.
  source.bad.clear();
  tx.send(Signal{});
  // The failed run was not counted, so waiting for one run waits for this second one.
  ASSERT_TRUE(wait_runs(ix, 1));
  EXPECT_EQ(published_entries(), 8u);
  t.join();
}

TEST_F(IndexerTest, SignalsCollapseIntoOneRun) {
  auto [tx, rx] = make_channel<Signal>();
  Indexer ix(index, config, io);
  ScopedThread t(
      [&] {
        release();
        tx = Sender<Signal>();  // the last sender gone ends the thread
      },
      [&ix, rx = std::move(rx)]() mutable { ix.run(std::move(rx)); });
  // The first run starts without a signal.
  ASSERT_TRUE(wait_runs(ix, 1));
  // Three signals sent while idle lead to only one more run; the sleep below checks that no third
  // run follows.
  for (int i = 0; i < 3; ++i) tx.send(Signal{});
  ASSERT_TRUE(wait_runs(ix, 2));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(ix.runs(), 2u);

  // Signals during a run give exactly one more run after it.
  hold("catalog");
  tx.send(Signal{});
  ASSERT_TRUE(wait_at("catalog"));
  tx.send(Signal{});
  tx.send(Signal{});
  release();
  ASSERT_TRUE(wait_runs(ix, 4));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(ix.runs(), 4u);
  t.join();
}

}  // namespace
}  // namespace virtak
