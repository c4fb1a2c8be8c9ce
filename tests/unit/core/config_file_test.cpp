#include "core/config_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/config_watcher.h"
#include "core/shared_config.h"

namespace virtak {
namespace {

// config.json in memory, as both processes see it.
struct MemoryFile {
  std::optional<std::string> text;
  bool denied = false;
  bool write_fails = false;
  std::int64_t mtime = 1;
  int writes = 0;

  ConfigFileIo io() {
    ConfigFileIo io;
    io.read = [this] {
      FileRead r;
      r.status = denied ? ReadStatus::Failed : text ? ReadStatus::Ok : ReadStatus::NotFound;
      if (r.status == ReadStatus::Ok) r.data = *text;
      return config_file_read(r);
    };
    io.write = [this](const Config& c) {
      if (write_fails) return false;
      text = config_to_json(c);
      ++mtime;
      ++writes;
      return true;
    };
    return io;
  }
  Config config() const { return parse_config(text.value_or(""), default_config()).value(); }
};

Config with_blur_off_and_depth_5() {
  Config c = default_config();
  c.blur = false;
  c.max_depth = 5;
  return c;
}

TEST(StoreConfigKeys, OnlyTheWritersKeysReplaceWhatTheFileHolds) {
  Config values = default_config();
  values.launch_at_startup = true;
  values.max_depth = 3;  // the writer's stale copy of a key that is not its own
  const ConfigKeys own = config_keys({ConfigKey::LaunchAtStartup});
  Config other = with_blur_off_and_depth_5();
  Config merged = other;
  merged.launch_at_startup = true;

  struct Case {
    const char* what;
    std::optional<std::string> text;
    bool denied, write_fails;
    std::optional<Config> result;  // also what the file then holds
    int writes;
  } cases[] = {
      {"another writer's file", config_to_json(other), false, false, merged, 1},
      {"the key is already there", config_to_json(merged), false, false, merged, 0},
      {"no file: written whole", std::nullopt, false, false, values, 1},
      {"not UTF-8: written whole", "{\"web_engine\": \"\xFF\"}", false, false, values, 1},
      {"not a record: written whole", "{\"theme\": \"dark\"}", false, false, values, 1},
      {"unreadable: left alone", config_to_json(other), true, false, std::nullopt, 0},
      {"not replaced", config_to_json(other), false, true, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFile file{c.text, c.denied, c.write_fails};
    EXPECT_EQ(store_config_keys(file.io(), values, own), c.result);
    EXPECT_EQ(file.writes, c.writes);
    if (c.result) EXPECT_EQ(file.config(), *c.result);
    if (!c.result) EXPECT_EQ(file.text, c.text);
  }
}

TEST(StoreConfigKeys, AWindowChangeSurvivesTheMainProcessWritesRightAfterIt) {
  // The main process read the defaults at start; its watcher has seen them.
  MemoryFile file{config_to_json(default_config())};
  auto shared = std::make_shared<SharedConfig>(default_config());
  auto [tx, rx] = make_channel<Signal>();
  ConfigWatcherIo watcher_io;
  watcher_io.mtime = [&] { return std::optional<std::int64_t>(file.mtime); };
  watcher_io.read_text = [&] { return file.text; };
  watcher_io.defaults = [] { return default_config(); };
  watcher_io.reload_hotkey = [] {};
  watcher_io.sleep = [](std::chrono::milliseconds) {};
  ConfigWatcher watcher(shared, std::move(tx), std::make_shared<RepaintHandle>(), watcher_io, file.mtime);

  // The settings window saves its change, as its save step does...
  const Config window = with_blur_off_and_depth_5();
  ASSERT_TRUE(store_config_keys(file.io(), window, changed_keys(default_config(), window)));
  // ...and before the watcher's next poll the menu's start-with-Windows
  // command and the first-run record write theirs.
  store_own_setting(*shared, file.io(), ConfigKey::LaunchAtStartup, [](Config& c) { c.launch_at_startup = true; });
  store_own_setting(*shared, file.io(), ConfigKey::FirstRunDone, [](Config& c) { c.first_run_done = true; });

  Config both = window;
  both.launch_at_startup = true;
  both.first_run_done = true;
  EXPECT_EQ(file.config(), both);
  // The main process holds its own keys at once and the window's after the
  // watcher's poll, which re-indexes for the new depth.
  EXPECT_NE(shared->snapshot().max_depth, 5u);
  EXPECT_TRUE(shared->snapshot().launch_at_startup);
  EXPECT_TRUE(watcher.poll());
  EXPECT_EQ(shared->snapshot(), both);
  EXPECT_EQ(rx.drain(), 1u);
}

TEST(ReadConfigForUse, OnlyAMissingOrUndecodableFileIsReplacedByTheDefaults) {
  const Config stored = with_blur_off_and_depth_5();
  struct Case {
    const char* what;
    std::optional<std::string> text;
    bool denied;
    std::optional<Config> result;
    int writes;
  } cases[] = {
      {"settings", config_to_json(stored), false, stored, 0},
      {"no file", std::nullopt, false, default_config(), 1},
      {"not UTF-8", "{\"web_engine\": \"\xFF\"}", false, default_config(), 1},
      {"not a record: kept for the user", "{\"theme\": \"dark\"}", false, default_config(), 0},
      {"unreadable: none, never the defaults", config_to_json(stored), true, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFile file{c.text, c.denied};
    EXPECT_EQ(read_config_for_use(file.io()), c.result);
    EXPECT_EQ(file.writes, c.writes);
  }
}

// One key: sets a value, and copies the key between records.
struct KeyCase {
  ConfigKey key;
  std::function<void(Config&)> set;
  std::function<void(Config& to, const Config& from)> copy;
};

template <class T>
KeyCase key_case(ConfigKey key, T Config::*member, T value) {
  return {key, [member, value](Config& c) { c.*member = value; },
          [member](Config& to, const Config& from) { to.*member = from.*member; }};
}

TEST(ConfigKeys, EachKeyIsFoundChangedAndTakenAloneAndNoOther) {
  const Config before;
  Config other;  // another writer's record: every key different from the defaults
  other.hotkey.alt = true;
  other.launch_at_startup = true;
  other.theme = Theme::Dark;
  other.blur = false;
  other.show_preview = false;
  other.max_results = 7;
  other.web_engine = "Bing";
  other.online = false;
  other.kakao_key = "kk";
  other.datagokr_key = "dk";
  other.categories.music = false;
  other.index_drives = false;
  other.index_network = false;
  other.index_folders = {"X:\\a"};
  other.excluded_folders = {"X:\\b"};
  other.max_depth = 3;
  other.network_depth = 2;
  other.reindex_minutes = 30;
  other.first_run_done = true;
  other.auto_update = false;
  EXPECT_EQ(changed_keys(before, other).count(), kConfigKeyCount);

  Categories no_web;
  no_web.web = false;
  const KeyCase cases[] = {
      key_case(ConfigKey::Hotkey, &Config::hotkey, Hotkey{false, false, false, true, "K"}),
      key_case(ConfigKey::LaunchAtStartup, &Config::launch_at_startup, true),
      key_case(ConfigKey::Theme, &Config::theme, Theme::Light),
      key_case(ConfigKey::Blur, &Config::blur, false),
      key_case(ConfigKey::ShowPreview, &Config::show_preview, false),
      key_case(ConfigKey::MaxResults, &Config::max_results, std::uint64_t{30}),
      key_case(ConfigKey::WebEngine, &Config::web_engine, std::string("Naver")),
      key_case(ConfigKey::Online, &Config::online, false),
      key_case(ConfigKey::KakaoKey, &Config::kakao_key, std::string("mine")),
      key_case(ConfigKey::DatagokrKey, &Config::datagokr_key, std::string("mine")),
      key_case(ConfigKey::Categories, &Config::categories, no_web),
      key_case(ConfigKey::IndexDrives, &Config::index_drives, false),
      key_case(ConfigKey::IndexNetwork, &Config::index_network, false),
      key_case(ConfigKey::IndexFolders, &Config::index_folders, std::vector<std::string>{"D:\\x"}),
      key_case(ConfigKey::ExcludedFolders, &Config::excluded_folders, std::vector<std::string>{"D:\\y"}),
      key_case(ConfigKey::MaxDepth, &Config::max_depth, std::uint64_t{20}),
      key_case(ConfigKey::NetworkDepth, &Config::network_depth, std::uint64_t{10}),
      key_case(ConfigKey::ReindexMinutes, &Config::reindex_minutes, std::uint32_t{720}),
      key_case(ConfigKey::FirstRunDone, &Config::first_run_done, true),
      key_case(ConfigKey::AutoUpdate, &Config::auto_update, false),
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    Config after = before;
    c.set(after);
    EXPECT_EQ(changed_keys(before, after), config_keys({c.key}));
    EXPECT_EQ(with_keys(before, after, config_keys({c.key})), after);
    // Nothing else of the other record is touched.
    Config expected = other;
    c.copy(expected, after);
    EXPECT_EQ(with_keys(other, after, config_keys({c.key})), expected);
  }
  EXPECT_EQ(with_keys(other, before, ConfigKeys{}), other);
}

}  // namespace
}  // namespace virtak
