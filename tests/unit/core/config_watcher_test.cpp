#include "core/config_watcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/autostart.h"
#include "core/memory_config_file.h"

namespace virtak {
namespace {

// A config.json in memory and a watcher of the main process over it.
class WatcherTest : public ::testing::Test {
 protected:
  WatcherTest() { start(true); }
  // The main process starts: `from_file` false when it could not read the
  // file and runs on stand-in defaults.
  void start(bool from_file) {
    shared = std::make_shared<SharedConfig>(from_file ? file.config() : Config{}, from_file);
    auto [tx, rx] = make_channel<Signal>();
    reindex_rx = std::move(rx);
    repaint->attach([this](std::chrono::milliseconds) { ++repaints; });
    ConfigWatcherIo io;
    io.file = file.io();
    io.own_file = file.io();
    io.set_autostart = [this](bool on) {
      autostart.push_back(on);
      run_entry = on;
    };
    io.reload_hotkey = [this] { ++reloads; };
    io.sleep = [](std::chrono::milliseconds) {};
    watcher = std::make_unique<ConfigWatcher>(shared, std::move(tx), repaint, io,
                                              from_file ? file.io().stamp() : std::nullopt);
  }
  // Writes the file as the settings process would: a new file through a rename.
  void save(const Config& c) { file.replace(c); }
  int signals() { return static_cast<int>(reindex_rx.drain()); }
  // The notification icon menu's start-with-Windows command.
  bool menu_autostart() {
    return toggle_autostart(AutostartIo{[this] { return run_entry; }, [this](bool on) { run_entry = on; }},
                            shared.get(), file.io());
  }
  // A start after one that switched start with Windows on: the file and the
  // Run entry say so, and the file may be held by another program.
  void start_with_autostart_on(bool held) {
    Config users;
    users.launch_at_startup = true;
    users.theme = Theme::Dark;
    file = test::MemoryConfigFile{config_to_json(users)};
    file.held = held;
    run_entry = true;
    autostart.clear();
    start(!held);
  }

  test::MemoryConfigFile file{config_to_json(Config{})};
  SharedConfigPtr shared;
  RepaintPtr repaint = std::make_shared<RepaintHandle>();
  Receiver<Signal> reindex_rx;
  int reloads = 0, repaints = 0;
  std::vector<bool> autostart;  // what the watcher set
  bool run_entry = false;       // the Run entry in the registry
  std::unique_ptr<ConfigWatcher> watcher;
};

TEST_F(WatcherTest, SameContentWithANewTimeChangesNothing) {
  std::uint64_t gen = CONFIG_GENERATION.load();
  ++file.clock;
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
    ++file.clock;
    save(next);
    EXPECT_TRUE(watcher->poll());
    EXPECT_EQ(shared->snapshot(), next);
    EXPECT_EQ(CONFIG_GENERATION.load(), gen + 1);
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(reloads, c.reloads);
    EXPECT_EQ(signals(), c.signals);
  }
}

TEST_F(WatcherTest, EverySaveWithinOneTickOfTheClockIsApplied) {
  // Two-second stamps on a FAT drive; a slider drag saves every frame.
  struct Case {
    const char* what;
    std::uint64_t max_results;
    bool in_place;  // rewritten in the same file, as an editor may
  } cases[] = {
      {"a new file of the same size", 15, false},
      {"the same file, another size", 150, true},
      {"a new file of the same size again", 151, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Config next = shared->snapshot();
    next.max_results = c.max_results;
    if (c.in_place) {
      file.text = config_to_json(next);
    } else {
      save(next);
    }
    EXPECT_TRUE(watcher->poll());
    EXPECT_EQ(shared->snapshot().max_results, c.max_results);
  }
  EXPECT_EQ(file.mtime, 1);
}

TEST_F(WatcherTest, AReadThatFailsRightAfterASaveIsTriedAgainAtTheNextPoll) {
  Config next;
  next.theme = Theme::Light;
  ++file.clock;
  save(next);
  file.held = true;  // a scanner opens the new file at once
  EXPECT_FALSE(watcher->poll());
  EXPECT_FALSE(watcher->poll());
  file.held = false;
  EXPECT_TRUE(watcher->poll());
  EXPECT_EQ(shared->snapshot().theme, Theme::Light);
  EXPECT_FALSE(watcher->poll());
}

TEST_F(WatcherTest, BrokenFileIsIgnoredUntilItIsFixed) {
  ++file.clock;
  file.replace("{\"theme\": \"Dark\",");
  const int reads = file.reads;
  EXPECT_FALSE(watcher->poll());
  EXPECT_EQ(shared->snapshot(), Config{});
  // Nothing is read again while the file stays as it is.
  EXPECT_FALSE(watcher->poll());
  EXPECT_EQ(file.reads, reads + 1);
  ++file.clock;
  file.replace("{\"theme\": \"Dark\"}");
  EXPECT_TRUE(watcher->poll());
  EXPECT_EQ(shared->snapshot().theme, Theme::Dark);
  EXPECT_EQ(file.writes, 0);
}

TEST_F(WatcherTest, AChangeSavedWhileTheMainProcessStartedIsApplied) {
  // The settings were read from the file as it was; the settings window
  // saved before the watcher's thread ran.
  Config saved;
  saved.theme = Theme::Light;
  save(saved);
  EXPECT_TRUE(watcher->poll());
  EXPECT_EQ(shared->snapshot().theme, Theme::Light);
  EXPECT_FALSE(watcher->poll());
}

TEST_F(WatcherTest, DeletedFileKeepsTheRunningSettings) {
  file.text.reset();
  EXPECT_FALSE(watcher->poll());
  Config c;
  c.blur = false;
  ++file.clock;
  save(c);
  EXPECT_TRUE(watcher->poll());
  EXPECT_FALSE(shared->snapshot().blur);
  EXPECT_EQ(file.writes, 0);
}

TEST_F(WatcherTest, SettingsHeldAtStartAreAppliedOnceTheFileCanBeRead) {
  Config users;
  users.hotkey.key = "K";
  users.launch_at_startup = true;
  users.max_depth = 3;
  users.first_run_done = true;
  file.replace(users);
  file.held = true;
  start(false);

  // Held: the defaults stand in, and nothing acts on them.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(watcher->poll());
  EXPECT_FALSE(shared->from_file());
  EXPECT_TRUE(autostart.empty());
  EXPECT_EQ(file.writes, 0);

  // Released, without any change to the file's time.
  file.held = false;
  EXPECT_TRUE(watcher->poll());
  EXPECT_EQ(shared->snapshot(), users);
  EXPECT_TRUE(shared->from_file());
  EXPECT_EQ(autostart, std::vector<bool>{true});
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(signals(), 1);
  EXPECT_EQ(file.writes, 0);
  EXPECT_FALSE(watcher->poll());
  EXPECT_EQ(autostart.size(), 1u);
}

TEST_F(WatcherTest, TheFirstReadAfterAHeldStartFollowsTheStartsRules) {
  const std::string cp949 = "{\"web_engine\": \"\xB3\xD7\xC0\xCC\xB9\xF6\"}";
  struct Case {
    const char* what;
    std::optional<std::string> text;
    int writes;
    std::optional<std::string> kept;
  } cases[] = {
      {"gone meanwhile: the defaults are written", std::nullopt, 1, std::nullopt},
      {"not UTF-8: kept beside it, the defaults written", cp949, 1, cp949},
      {"damaged: left for the user", std::string("{\"theme\": \"dark\"}"), 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    file = test::MemoryConfigFile{c.text};
    autostart.clear();
    start(false);
    watcher->poll();
    EXPECT_TRUE(shared->from_file());
    EXPECT_EQ(shared->snapshot(), default_config());
    EXPECT_EQ(autostart, std::vector<bool>{false});
    EXPECT_EQ(file.writes, c.writes);
    EXPECT_EQ(file.unreadable, c.kept);
  }
}

TEST_F(WatcherTest, AStartWithWindowsChoiceIsKeptUntilTheFileCanBeWrittenAndTheRunEntryFollowsIt) {
  struct Case {
    const char* what;
    bool held;  // since before the start, which ran on stand-in defaults; else the rename is refused
  } cases[] = {{"held at start", true}, {"read at start, then the rename refused", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start_with_autostart_on(c.held);
    file.write_fails = !c.held;
    Config chosen = file.config();
    chosen.launch_at_startup = false;

    EXPECT_FALSE(menu_autostart());
    for (int i = 0; i < 3; ++i) watcher->poll();
    EXPECT_FALSE(run_entry);
    EXPECT_FALSE(shared->snapshot().launch_at_startup);
    EXPECT_TRUE(file.config().launch_at_startup);
    EXPECT_EQ(shared->from_file(), !c.held);

    // Written once it can be; the file's other settings are read with it.
    file.held = file.write_fails = false;
    watcher->poll();
    EXPECT_FALSE(run_entry);
    EXPECT_EQ(file.config(), chosen);
    EXPECT_EQ(shared->snapshot(), chosen);
    EXPECT_TRUE(shared->from_file());
    EXPECT_EQ(file.writes, 1);
    watcher->poll();
    EXPECT_EQ(file.writes, 1);
    EXPECT_FALSE(run_entry);
    EXPECT_EQ(autostart, c.held ? std::vector<bool>{false} : std::vector<bool>{});
  }
}

TEST_F(WatcherTest, AMenuChoiceRacingAReadLeavesTheRunEntryTheFileAndTheRecordAgreeing) {
  struct Case {
    const char* what;
    bool held_at_start;
    std::function<void()> race;  // sets up the menu's command around the next read
  } cases[] = {
      {"before the first read, while still held", true, [&] { menu_autostart(); }},
      {"inside the first read, before it has the bytes", true, [&] { file.during_read = [&] { menu_autostart(); }; }},
      {"inside the first read, after it has the bytes", true, [&] { file.after_read = [&] { menu_autostart(); }; }},
      {"inside a later read, after it has the bytes", false,
       [&] {
         file.replace(*file.text);
         file.after_read = [&] { menu_autostart(); };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start_with_autostart_on(c.held_at_start);
    c.race();
    file.held = false;
    watcher->poll();
    for (int i = 0; i < 2; ++i) {
      // The choice came after the file was written: it wins everywhere.
      EXPECT_FALSE(run_entry);
      EXPECT_FALSE(file.config().launch_at_startup);
      EXPECT_FALSE(shared->snapshot().launch_at_startup);
      EXPECT_EQ(shared->snapshot().theme, Theme::Dark);
      EXPECT_TRUE(shared->from_file());
      watcher->poll();
    }
  }
}

TEST_F(WatcherTest, TheSettingsWindowsLaterChangeOfAMenuChoiceIsApplied) {
  struct Case {
    const char* what;
    bool held_at_start;
    std::function<void()> choose;  // the menu's choice and the polls that take it to the file
  } cases[] = {
      {"stored at once", false, [&] { menu_autostart(); }},
      {"stored by a poll once the rename works", false,
       [&] {
         file.write_fails = true;
         menu_autostart();
         watcher->poll();
         file.write_fails = false;
       }},
      {"made inside a read", false,
       [&] {
         file.replace(*file.text);
         file.after_read = [&] { menu_autostart(); };
       }},
      {"made while the file was held at start", true,
       [&] {
         menu_autostart();
         watcher->poll();
         file.held = false;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start_with_autostart_on(c.held_at_start);
    c.choose();
    watcher->poll();
    EXPECT_FALSE(file.config().launch_at_startup);
    EXPECT_FALSE(shared->snapshot().launch_at_startup);

    // The settings window switches it on again, as its save step does.
    Config window = file.config();
    window.launch_at_startup = true;
    ASSERT_TRUE(store_config_keys(file.io(), window, config_keys({ConfigKey::LaunchAtStartup})));
    const std::uint64_t gen = CONFIG_GENERATION.load();
    EXPECT_TRUE(watcher->poll());
    EXPECT_EQ(shared->snapshot(), window);
    EXPECT_EQ(CONFIG_GENERATION.load(), gen + 1);
  }
}

}  // namespace
}  // namespace virtak
