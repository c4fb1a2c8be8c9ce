/*
 * Tests the settings window's open, save and refresh steps against an in-memory store. FakeStore
 * stands in for config.json, status.json and the autostart value. It hands open_settings_app,
 * save_settings and refresh_settings a SettingsIo of lambdas and logs each call by name, so a test
 * can compare the exact order. Each save() passes a time in seconds and whether this is the
 * closing attempt. The tests check that only a difference from saved_config is written, that
 * failed reads and writes are retried at most once a second (closing retries at once), and that
 * values other writers stored meanwhile survive.
 */
#include "ui/settings/settings_save.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace virtak {
namespace {

// config.json, status.json and the Run value in memory, with a log of the
// calls in their order.
struct FakeStore {
  // Returned by the read call; a successful write sets it back to Parsed, so a Missing or Damaged
  // file is readable after one save.
  ConfigFileState state = ConfigFileState::Parsed;
  // Both load_config and read return this copy, and a successful write replaces it.
  Config file;
  bool write_fails = false;
  // Makes load_config fail with nullopt; read is steered separately by state.
  bool load_busy = false;
  // Empty means load_status fails, as when there is no status file.
  std::optional<Status> status;
  std::vector<std::string> calls;
  // One entry per successful write, in order; a failed write adds nothing here but still logs
  // "write".
  std::vector<Config> written;

  // Each call builds a fresh SettingsIo whose lambdas capture this, so the store must outlive
  // every use of it.
  SettingsIo io() {
    SettingsIo io;
    io.load_config = [this]() -> std::optional<Config> {
      calls.push_back("load");
      if (load_busy) return std::nullopt;
      return file;
    };
    io.config_file.read = [this] {
      calls.push_back("read");
      return ConfigFileRead{state, file};
    };
    io.config_file.write = [this](const Config& c, const StoredKeys&) {
      calls.push_back("write");
      if (write_fails) return false;
      file = c;
      state = ConfigFileState::Parsed;
      written.push_back(c);
      return true;
    };
    // These three always succeed and are not logged, so they never appear in calls.
    io.config_file.keep_unreadable = [](std::string_view) { return true; };
    io.config_file.lock = [] { return true; };
    io.config_file.unlock = [] {};
    io.set_autostart = [this](bool on) { calls.push_back(on ? "autostart on" : "autostart off"); };
    io.load_status = [this] { return status; };
    return io;
  }
};

class SaveStep : public ::testing::Test {
 protected:
  // The default store reads as Parsed, so the app opens with config and saved_config equal to the
  // file.
  SaveStep() { app = open_settings_app(store.io(), SettingsPage::General); }
  // Clearing the log first means each expectation sees only this save's calls.
  SaveResult save(double now = 10, bool final_attempt = false) {
    store.calls.clear();
    return save_settings(app, store.io(), now, final_attempt);
  }
  FakeStore store;
  SettingsApp app;
};

TEST_F(SaveStep, OnlyADifferenceIsWritten) {
  struct Case {
    const char* what;
    std::function<void(SettingsApp&)> change;
    std::vector<std::string> calls;
  } cases[] = {
      {"nothing", [](SettingsApp&) {}, {}},
      {"a page change", [](SettingsApp& a) { a.page = SettingsPage::Privacy; }, {}},
      {"a selection", [](SettingsApp& a) { a.selected_excluded = 2; }, {}},
      {"start with Windows: the registry first",
       [](SettingsApp& a) { a.config.launch_at_startup = true; },
       {"autostart on", "read", "write"}},
      {"the theme", [](SettingsApp& a) { a.config.theme = Theme::Light; }, {"read", "write"}},
      {"an extra folder", [](SettingsApp& a) { a.config.index_folders.push_back("D:\\사진"); }, {"read", "write"}},
  };
  // Cases share one app, so each change builds on what the earlier cases saved; the second save
  // proves saved_config caught up.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change(app);
    const Config edited = app.config;
    // Page and selection are window state outside the config, so they cause no call and give
    // Unchanged.
    EXPECT_EQ(save(), c.calls.empty() ? SaveResult::Unchanged : SaveResult::Saved);
    EXPECT_EQ(store.calls, c.calls);
    EXPECT_EQ(app.saved_config, edited);
    EXPECT_EQ(store.file, edited);
    // Saved once: the next frame writes nothing.
    EXPECT_EQ(save(), SaveResult::Unchanged);
    EXPECT_TRUE(store.calls.empty());
  }
}

// The second change is compared with saved_config, which now holds false, so turning the switch
// back is still a difference and is written.
TEST_F(SaveStep, ASwitchTurnedBackIsWrittenAgain) {
  app.config.blur = false;
  EXPECT_EQ(save(), SaveResult::Saved);
  app.config.blur = true;
  EXPECT_EQ(save(), SaveResult::Saved);
  ASSERT_EQ(store.written.size(), 2u);
  EXPECT_TRUE(store.written[1].blur);
}

TEST_F(SaveStep, AFailedWriteIsKeptAndRetriedOnceASecond) {
  store.write_fails = true;
  app.config.max_results = 20;
  // An edit not yet tried does not count as unsaved; only a failed attempt makes settings_unsaved
  // true.
  EXPECT_FALSE(settings_unsaved(app));
  EXPECT_EQ(save(10.0), SaveResult::Failed);
  EXPECT_EQ(app.saved_config.max_results, 14u);  // the difference stays
  EXPECT_TRUE(settings_unsaved(app));            // and the window says so
  // No frame waits, and none tries again within the second.
  EXPECT_EQ(save(10.5), SaveResult::Waiting);
  EXPECT_TRUE(store.calls.empty());
  EXPECT_EQ(save(11.0), SaveResult::Failed);
  EXPECT_EQ(store.calls, (std::vector<std::string>{"read", "write"}));

  // Closing tries once more at once.
  store.write_fails = false;
  // Only 0.2 s after the last failure, yet the closing attempt writes anyway.
  EXPECT_EQ(save(11.2, true), SaveResult::Saved);
  EXPECT_EQ(store.file.max_results, 20u);
  EXPECT_FALSE(settings_unsaved(app));
  EXPECT_EQ(save(11.3), SaveResult::Unchanged);
}

TEST_F(SaveStep, StartWithWindowsIsWrittenOnceWhileTheFileFails) {
  store.write_fails = true;
  app.config.launch_at_startup = true;
  EXPECT_EQ(save(10), SaveResult::Failed);
  EXPECT_EQ(store.calls, (std::vector<std::string>{"autostart on", "read", "write"}));
  // The retry repeats only the file steps: the autostart value was already set by the first
  // attempt.
  EXPECT_EQ(save(12), SaveResult::Failed);
  EXPECT_EQ(store.calls, (std::vector<std::string>{"read", "write"}));
}

TEST_F(SaveStep, AFileHeldByAnotherProcessIsNotOverwritten) {
  store.state = ConfigFileState::Busy;
  app.config.blur = false;
  // A Busy read stops the save before any write, so the other process's file is left as it is.
  EXPECT_EQ(save(10), SaveResult::Failed);
  EXPECT_EQ(store.calls, (std::vector<std::string>{"read"}));
  EXPECT_TRUE(settings_unsaved(app));
  store.state = ConfigFileState::Parsed;
  // One second after the failed read, the retry succeeds.
  EXPECT_EQ(save(11), SaveResult::Saved);
  EXPECT_FALSE(store.file.blur);
  EXPECT_FALSE(settings_unsaved(app));
}

TEST_F(SaveStep, ValuesOtherWritersStoredMeanwhileSurvive) {
  // The notification menu turned start with Windows on and the first-run
  // record was written while the window was open.
  store.file.launch_at_startup = true;
  store.file.first_run_done = true;
  app.config.blur = false;
  EXPECT_EQ(save(), SaveResult::Saved);
  // launch_at_startup changed in the file, not in the window, so the window does not touch the
  // autostart value.
  EXPECT_EQ(store.calls, (std::vector<std::string>{"read", "write"}));  // the registry is theirs
  EXPECT_TRUE(store.file.launch_at_startup);
  EXPECT_TRUE(store.file.first_run_done);
  EXPECT_FALSE(store.file.blur);
  // The window shows their values from now on.
  EXPECT_TRUE(app.config.launch_at_startup);
  EXPECT_EQ(app.config, app.saved_config);

  // The window's own change to the same key wins over theirs.
  store.file.hotkey.key = "K";
  app.config.hotkey.key = "J";
  // Both sides changed the hotkey key; the window's value is written over the file's.
  EXPECT_EQ(save(), SaveResult::Saved);
  EXPECT_EQ(store.file.hotkey.key, "J");
}

TEST_F(SaveStep, AMissingOrDamagedFileIsWrittenWhole) {
  for (ConfigFileState state : {ConfigFileState::Missing, ConfigFileState::NotText, ConfigFileState::Damaged}) {
    store.state = state;
    store.file = Config{};
    // Because the state says unreadable, this value is never taken into the merge, and the whole
    // app.config replaces it.
    store.file.online = false;  // what the fake would have; unreadable here
    // Bumping a value each round keeps a difference to write.
    app.config.max_depth += 1;
    EXPECT_EQ(save(), SaveResult::Saved);
    EXPECT_EQ(store.file, app.config);
    EXPECT_TRUE(store.file.online);
  }
}

TEST(SettingsOpen, AnUnreadableFileIsSaidReadLaterAndNeverReplacedByDefaults) {
  FakeStore store;
  store.file.theme = Theme::Light;
  store.file.index_folders = {"E:\\Work"};
  store.load_busy = true;  // held by another program, or denied
  store.state = ConfigFileState::Busy;
  SettingsApp app = open_settings_app(store.io(), SettingsPage::General);
  // The load failed at open, so defaults stand in and the window counts as unsaved until a read
  // succeeds.
  EXPECT_FALSE(app.config_read);
  EXPECT_EQ(app.config.theme, Theme::System);  // defaults shown meanwhile
  EXPECT_TRUE(settings_unsaved(app));

  // The user changes something before the file could be read: nothing is
  // written, only the reading is tried again, once a second.
  app.config.blur = false;
  store.calls.clear();
  // With the file unread, a non-final save touches nothing, not even a load.
  EXPECT_EQ(save_settings(app, store.io(), 0.5), SaveResult::Unchanged);
  refresh_settings(app, store.io(), 1.5);
  refresh_settings(app, store.io(), 1.8);
  refresh_settings(app, store.io(), 2.6);
  // Loads at 1.5 and 2.6; 1.8 is within a second of 1.5 and is skipped.
  EXPECT_EQ(store.calls, (std::vector<std::string>{"load", "load"}));
  EXPECT_TRUE(store.written.empty());
  EXPECT_FALSE(app.config_read);
  EXPECT_TRUE(settings_unsaved(app));

  store.load_busy = false;
  store.state = ConfigFileState::Parsed;
  // 3.0 is within a second of the load at 2.6.
  refresh_settings(app, store.io(), 3.0);  // within the second: not tried
  EXPECT_FALSE(app.config_read);
  // The read at 3.7 succeeds: file values come in with the user's earlier blur change laid over
  // them.
  refresh_settings(app, store.io(), 3.7);
  ASSERT_TRUE(app.config_read);
  EXPECT_FALSE(settings_unsaved(app));
  EXPECT_EQ(app.config.theme, Theme::Light);
  EXPECT_EQ(app.config.index_folders, store.file.index_folders);
  EXPECT_FALSE(app.config.blur);  // the user's change kept
  EXPECT_EQ(save_settings(app, store.io(), 3.8), SaveResult::Saved);
  EXPECT_EQ(store.file.theme, Theme::Light);
  EXPECT_FALSE(store.file.blur);
}

TEST(SettingsOpen, ClosingTriesOnceMoreToReadTheFileAndSave) {
  FakeStore store;
  store.load_busy = true;
  SettingsApp app = open_settings_app(store.io(), SettingsPage::General);
  app.config.show_preview = false;
  // Still unreadable at the close, so nothing is written.
  EXPECT_EQ(save_settings(app, store.io(), 0.2, true), SaveResult::Unchanged);
  EXPECT_TRUE(store.written.empty());
  store.load_busy = false;  // readable again just before the close
  // Only 0.2 s later, the closing attempt reads the file again and saves.
  EXPECT_EQ(save_settings(app, store.io(), 0.4, true), SaveResult::Saved);
  EXPECT_FALSE(store.file.show_preview);
}

TEST(SettingsOpen, StatusIsReadAtMostOnceASecondAndAFailedReadKeepsTheLastCopy) {
  FakeStore store;
  Status indexing;
  indexing.indexing = true;
  store.status = indexing;
  SettingsApp app = open_settings_app(store.io(), SettingsPage::Locations);
  EXPECT_TRUE(app.status.indexing);
  store.status.reset();
  // The status read fails here, and the previous copy is kept.
  refresh_settings(app, store.io(), 1.5);
  EXPECT_TRUE(app.status.indexing);
  Status done;
  done.indexed_items = 5;
  store.status = done;
  // Within a second of the read at 1.5, so the new status is not read yet.
  refresh_settings(app, store.io(), 2.0);
  EXPECT_TRUE(app.status.indexing);
  refresh_settings(app, store.io(), 2.6);
  EXPECT_EQ(app.status.indexed_items, 5u);
  EXPECT_FALSE(app.status.indexing);
}

// With no status file, the status is the default Status, and the requested page is kept.
TEST(SettingsOpen, NoStatusFileGivesTheFreshRecord) {
  FakeStore store;
  SettingsApp app = open_settings_app(store.io(), SettingsPage::About);
  EXPECT_EQ(app.page, SettingsPage::About);
  EXPECT_EQ(app.status, Status{});
  EXPECT_FALSE(app.status.hotkey_ok);
}

}  // namespace
}  // namespace virtak
