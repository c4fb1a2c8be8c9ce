#include "core/config_watcher.h"

#include <gtest/gtest.h>

namespace virtak {
namespace {

// A config.json in memory: its text and modification time.
class WatcherTest : public ::testing::Test {
 protected:
  WatcherTest() {
    auto [tx, rx] = make_channel<Signal>();
    reindex_rx = std::move(rx);
    repaint->attach([this](std::chrono::milliseconds) { ++repaints; });
    ConfigWatcherIo io;
    io.mtime = [this] { return mtime; };
    io.read_text = [this] { return text; };
    io.defaults = [] { return Config{}; };
    io.reload_hotkey = [this] { ++reloads; };
    io.sleep = [](std::chrono::milliseconds) {};
    watcher = std::make_unique<ConfigWatcher>(shared, std::move(tx), repaint, io, mtime);
  }
  // Writes the file as the settings process would.
  void save(const Config& c) {
    text = config_to_json(c);
    ++*mtime;
  }
  int signals() { return static_cast<int>(reindex_rx.drain()); }

  SharedConfigPtr shared = std::make_shared<SharedConfig>(Config{});
  RepaintPtr repaint = std::make_shared<RepaintHandle>();
  Receiver<Signal> reindex_rx;
  std::optional<std::int64_t> mtime = 1;
  std::optional<std::string> text = config_to_json(Config{});
  int reloads = 0, repaints = 0;
  std::unique_ptr<ConfigWatcher> watcher;
};

TEST_F(WatcherTest, SameContentWithANewTimeChangesNothing) {
  std::uint64_t gen = CONFIG_GENERATION.load();
  save(Config{});
  EXPECT_FALSE(watcher->poll());
  EXPECT_EQ(CONFIG_GENERATION.load(), gen);
  EXPECT_EQ(reloads + repaints + signals(), 0);
}

TEST_F(WatcherTest, EachKindOfChangeSendsItsOwnSignals) {
  struct Case {
    const char* what;
    std::function<void(Config&)> change;
    int reloads, signals;
  } cases[] = {
      {"theme", [](Config& c) { c.theme = Theme::Dark; }, 0, 0},
      {"hot key", [](Config& c) { c.hotkey.key = "K"; }, 1, 0},
      {"depth and hot key",
       [](Config& c) {
         c.max_depth = 3;
         c.hotkey.alt = true;
       },
       1, 1},
      {"extra folders", [](Config& c) { c.index_folders = {"D:\\사진"}; }, 0, 1},
      {"interval", [](Config& c) { c.reindex_minutes = 30; }, 0, 1},
      {"network switch alone", [](Config& c) { c.index_network = false; }, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Config next = shared->snapshot();
    c.change(next);
    reloads = repaints = 0;
    std::uint64_t gen = CONFIG_GENERATION.load();
    save(next);
    EXPECT_TRUE(watcher->poll());
    EXPECT_EQ(shared->snapshot(), next);
    EXPECT_EQ(CONFIG_GENERATION.load(), gen + 1);
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(reloads, c.reloads);
    EXPECT_EQ(signals(), c.signals);
  }
}

TEST_F(WatcherTest, BrokenFileIsIgnoredUntilItIsFixed) {
  text = "{\"theme\": \"Dark\",";
  ++*mtime;
  EXPECT_FALSE(watcher->poll());
  EXPECT_EQ(shared->snapshot(), Config{});
  // Nothing is retried while the time stays the same.
  text = "{\"theme\": \"Dark\"}";
  EXPECT_FALSE(watcher->poll());
  ++*mtime;
  EXPECT_TRUE(watcher->poll());
  EXPECT_EQ(shared->snapshot().theme, Theme::Dark);
}

TEST(ConfigWatcherStart, AChangeSavedWhileTheMainProcessStartedIsApplied) {
  // The settings were read at time 1; the settings window saved at time 2
  // before the watcher's thread ran.
  Config saved;
  saved.theme = Theme::Light;
  ConfigWatcherIo io;
  io.mtime = [] { return std::optional<std::int64_t>(2); };
  io.read_text = [&] { return std::optional<std::string>(config_to_json(saved)); };
  io.defaults = [] { return Config{}; };
  io.sleep = [](std::chrono::milliseconds) {};
  auto shared = std::make_shared<SharedConfig>(Config{});
  auto [tx, rx] = make_channel<Signal>();
  ConfigWatcher watcher(shared, std::move(tx), std::make_shared<RepaintHandle>(), io, 1);
  EXPECT_TRUE(watcher.poll());
  EXPECT_EQ(shared->snapshot().theme, Theme::Light);
  EXPECT_FALSE(watcher.poll());
}

TEST_F(WatcherTest, DeletedFileKeepsTheRunningSettings) {
  mtime.reset();
  text.reset();
  EXPECT_FALSE(watcher->poll());
  Config c;
  c.blur = false;
  mtime = 5;
  text = config_to_json(c);
  EXPECT_TRUE(watcher->poll());
  EXPECT_FALSE(shared->snapshot().blur);
}

}  // namespace
}  // namespace virtak
