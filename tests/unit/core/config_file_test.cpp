/*
 * Tests reading the configuration at start and merging writes from several writers, through an
 * in-memory file that can be made unreadable, held, locked or failing. store_config_keys re-reads
 * the file and replaces only the keys the writer names, writes nothing when the file already
 * matches, and sets aside undecodable bytes before overwriting them. Stored keys must stay sealed.
 * A change the window saves must survive writes the main process makes before its watcher polls.
 * read_config_for_use must return no value when the file cannot be read, rather than the defaults.
 */
#include "core/config_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "base/secret.h"
#include "core/config_watcher.h"
#include "core/memory_config_file.h"
#include "core/shared_config.h"

namespace virtak {
namespace {

using MemoryFile = test::MemoryConfigFile;

// Defaults with two keys changed, so the record differs from the defaults in keys the writers
// below do not name as their own.
Config with_blur_off_and_depth_5() {
  Config c = default_config();
  c.blur = false;
  c.max_depth = 5;
  return c;
}

// Only LaunchAtStartup belongs to this writer, so its stale max_depth of 3 must lose to the file's
// 5. The merged result is the other writer's record plus launch_at_startup.
TEST(StoreConfigKeys, OnlyTheWritersKeysReplaceWhatTheFileHolds) {
  Config values = default_config();
  values.launch_at_startup = true;
  values.max_depth = 3;  // the writer's stale copy of a key that is not its own
  const ConfigKeys own = config_keys({ConfigKey::LaunchAtStartup});
  Config other = with_blur_off_and_depth_5();
  Config merged = other;
  merged.launch_at_startup = true;

  const std::string cp949 = "{\"web_engine\": \"\xB3\xD7\xC0\xCC\xB9\xF6\"}";  // 네이버, in the old code page
  const std::string damaged = "{\"theme\": \"dark\"}";
  // A result of none means nothing was stored and the file text is unchanged.
  struct Case {
    const char* what;
    std::optional<std::string> text;
    bool denied, write_fails, keep_fails;
    std::optional<Config> result;  // also what the file then holds
    int writes;
    std::optional<std::string> kept;  // the bytes kept beside it
  } cases[] = {
      {"another writer's file", config_to_json(other), false, false, false, merged, 1, std::nullopt},
      {"the key is already there", config_to_json(merged), false, false, false, merged, 0, std::nullopt},
      {"no file: written whole", std::nullopt, false, false, false, values, 1, std::nullopt},
      {"not UTF-8: kept, then written whole", cp949, false, false, false, values, 1, cp949},
      {"not a record: kept, then written whole", damaged, false, false, false, values, 1, damaged},
      {"not a record that cannot be kept: left alone", damaged, false, false, true, std::nullopt, 0, std::nullopt},
      {"unreadable: left alone", config_to_json(other), true, false, false, std::nullopt, 0, std::nullopt},
      {"not replaced", config_to_json(other), false, true, false, std::nullopt, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFile file{c.text, c.denied, c.write_fails};
    file.keep_fails = c.keep_fails;
    EXPECT_EQ(store_config_keys(file.io(), values, own), c.result);
    EXPECT_EQ(file.writes, c.writes);
    // unreadable holds the bytes set aside before an overwrite; it is none when nothing was set
    // aside.
    EXPECT_EQ(file.unreadable, c.kept);
    if (c.result) EXPECT_EQ(file.config(), *c.result);
    if (!c.result) EXPECT_EQ(file.text, c.text);
  }
}

TEST(StoreConfigKeys, AWriteReportedAsSavedIsNeverLostToTheOtherProcessesMerge) {
  // The main process reads the file for its merge; at that moment the
  // settings window saves the theme. Whatever each is told, what was
  // reported as saved must be in the file at the end.
  MemoryFile file{config_to_json(default_config())};
  Config window = default_config();
  window.theme = Theme::Light;
  std::optional<Config> window_saved;
  // The window's save runs in the middle of the main process's read, while the main process holds
  // the lock.
  file.during_read = [&] { window_saved = store_config_keys(file.io(), window, config_keys({ConfigKey::Theme})); };
  Config main = default_config();
  main.first_run_done = true;
  ASSERT_TRUE(store_config_keys(file.io(), main, config_keys({ConfigKey::FirstRunDone})));
  EXPECT_TRUE(file.config().first_run_done);
  // The window finds the lock taken, is told so and tries again later.
  EXPECT_EQ(window_saved, std::nullopt);
  // Holds either way: if the window had been told its save succeeded, the theme would have to be
  // Light.
  EXPECT_EQ(file.config().theme, window_saved ? Theme::Light : Theme::System);
  // The retry must keep first_run_done from the main process's write.
  EXPECT_TRUE(store_config_keys(file.io(), window, config_keys({ConfigKey::Theme})));
  EXPECT_EQ(file.config().theme, Theme::Light);
  EXPECT_TRUE(file.config().first_run_done);

  // Without the lock nothing is read or written.
  file.other_has_lock = true;
  // The read count is taken so the locked attempt can be shown to read nothing.
  const int reads = file.reads;
  main.max_results = 3;
  EXPECT_EQ(store_config_keys(file.io(), main, config_keys({ConfigKey::MaxResults})), std::nullopt);
  EXPECT_EQ(file.reads, reads);
  // max_results stays at 14 from the defaults written at the start, not the 3 just asked for.
  EXPECT_EQ(file.config().max_results, 14u);
}

// A sealed key that the writer does not change is written back byte for byte, even when sealing
// fails. A plain key found in the file is sealed by any save. If that sealing, or the sealing of
// the writer's new key, fails, nothing is written at all.
TEST(StoreConfigKeys, AStoredKeyIsWrittenBackAsItStandsUnlessItsWriterChangesIt) {
  const std::string mine = seal_secret("my-key", system_protector()).value();  // sealed here
  const std::optional<std::string> anew;                                       // sealed anew at the save
  Config changed = default_config();
  changed.theme = Theme::Dark;
  changed.kakao_key = "new-key";
  struct Case {
    const char* what;
    std::string kakao, datagokr;  // as stored
    ConfigKeys keys;              // what the writer changes
    bool seal_fails;
    bool saved;
    std::optional<std::string> kakao_after, datagokr_after;  // as stored afterwards; none: sealed anew here
  } cases[] = {
      {"a key sealed elsewhere, another key saved", test::kSealedElsewhere, test::kSealedElsewhere,
       config_keys({ConfigKey::Theme}), false, true, test::kSealedElsewhere, test::kSealedElsewhere},
      {"sealing fails during another key's save", mine, mine, config_keys({ConfigKey::Theme}), true, true, mine, mine},
      {"the writer names the key but keeps its value", test::kSealedElsewhere, test::kSealedElsewhere,
       config_keys({ConfigKey::Theme, ConfigKey::DatagokrKey}), false, true, test::kSealedElsewhere,
       test::kSealedElsewhere},
      {"an older plain key, another key saved: sealed", "plain-key", "", config_keys({ConfigKey::Theme}), false, true,
       anew, ""},
      {"an older plain key that cannot be sealed: nothing written", "plain-key", "", config_keys({ConfigKey::Theme}),
       true, false, "plain-key", ""},
      {"an older plain key, nothing else to change: sealed", "plain-key", "", ConfigKeys{}, false, true, anew, ""},
      {"an older plain data.go.kr key: sealed", mine, "plain-portal-key", config_keys({ConfigKey::Theme}), false, true,
       mine, anew},
      {"the writer replaces a key sealed elsewhere", test::kSealedElsewhere, "", config_keys({ConfigKey::KakaoKey}),
       false, true, anew, ""},
      {"the writer's new key cannot be sealed: nothing written", mine, "",
       config_keys({ConfigKey::Theme, ConfigKey::KakaoKey}), true, false, mine, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a file holding only the two keys, written as stored text.
    MemoryFile file{"{\"kakao_key\": \"" + c.kakao + "\", \"datagokr_key\": \"" + c.datagokr + "\"}"};
    const std::optional<std::string> text = file.text;
    const Config before = file.config();
    file.seal_fails = c.seal_fails;
    const std::optional<Config> result = store_config_keys(file.io(), changed, c.keys);
    EXPECT_EQ(result.has_value(), c.saved);
    EXPECT_EQ(file.writes, c.saved ? 1 : 0);
    if (c.saved) {
      // Every key opens to what the writer meant, sealed or kept.
      EXPECT_EQ(file.config(), with_keys(before, changed, c.keys));
      EXPECT_EQ(result, file.config());
    } else {
      EXPECT_EQ(file.text, text);
    }
    const StoredKeys stored = file.stored();
    // A given value must match the stored text exactly. None means a new sealing, which is checked
    // only by its kSealedPrefix.
    for (auto [after, now] :
         {std::pair{c.kakao_after, stored.kakao_key}, std::pair{c.datagokr_after, stored.datagokr_key}}) {
      if (after) {
        EXPECT_EQ(now, after);
      } else {
        EXPECT_TRUE(now && now->starts_with(kSealedPrefix)) << now.value_or("(none)");
      }
    }
  }
}

TEST(StoreConfigKeys, AWindowChangeSurvivesTheMainProcessWritesRightAfterIt) {
  // The main process read the defaults at start; its watcher has seen them.
  MemoryFile file{config_to_json(default_config())};
  auto shared = std::make_shared<SharedConfig>(default_config());
  auto [tx, rx] = make_channel<Signal>();
  ConfigWatcherIo watcher_io;
  watcher_io.file = file.io();
  watcher_io.reload_hotkey = [] {};
  watcher_io.sleep = [](std::chrono::milliseconds) {};
  // Starting from the file's current stamp, the watcher treats the defaults as already seen and
  // reacts only to later writes.
  ConfigWatcher watcher(shared, std::move(tx), std::make_shared<RepaintHandle>(), watcher_io, file.io().stamp());

  // The settings window saves its change, as its save step does...
  const Config window = with_blur_off_and_depth_5();
  // changed_keys names only blur and max_depth, the two keys in which the window's record differs.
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
  // The one poll that found a change sends exactly one signal.
  EXPECT_EQ(rx.drain(), 1u);
}

// A missing file is written with the defaults. A non-UTF-8 file is set aside and replaced. A file
// that is not a record gives the defaults in memory but is not written over.
TEST(ReadConfigForUse, OnlyAMissingOrUndecodableFileIsReplacedByTheDefaults) {
  const Config stored = with_blur_off_and_depth_5();
  struct Case {
    const char* what;
    std::optional<std::string> text;
    bool denied;
    std::optional<Config> result;
    int writes;
    std::optional<std::string> kept;
  } cases[] = {
      {"settings", config_to_json(stored), false, stored, 0, std::nullopt},
      {"no file", std::nullopt, false, default_config(), 1, std::nullopt},
      {"not UTF-8: its bytes kept beside it", "{\"web_engine\": \"\xFF\"}", false, default_config(), 1,
       "{\"web_engine\": \"\xFF\"}"},
      {"not a record: kept for the user", "{\"theme\": \"dark\"}", false, default_config(), 0, std::nullopt},
      {"unreadable: none, never the defaults", config_to_json(stored), true, std::nullopt, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFile file{c.text, c.denied};
    EXPECT_EQ(read_config_for_use(file.io()), c.result);
    EXPECT_EQ(file.writes, c.writes);
    EXPECT_EQ(file.unreadable, c.kept);
  }
}

// With 5 attempts and a pause between each pair, at most 4 pauses happen. If the fifth read still
// finds the file held, the result has no config and no stamp, and nothing is written.
TEST(ReadConfigForUse, AFileHeldAtStartIsReadAgainForAWhileAndNeverReplaced) {
  const Config stored = with_blur_off_and_depth_5();
  struct Case {
    int held_reads;  // how many reads find the file held
    bool read;
    int pauses;
  } cases[] = {{0, true, 0}, {2, true, 2}, {4, true, 4}, {5, false, 4}, {100, false, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held_reads);
    MemoryFile file{config_to_json(stored), c.held_reads > 0};
    int pauses = 0;
    ConfigForUse got = read_config_for_use(file.io(), 5, [&] {
      ++pauses;
      // The file is released once pauses reaches held_reads, so exactly held_reads reads find it
      // held.
      file.held = pauses < c.held_reads;
    });
    EXPECT_EQ(got.config, c.read ? std::optional(stored) : std::nullopt);
    // The version read, for the watcher; none when nothing was read.
    EXPECT_EQ(got.stamp, c.read ? file.io().stamp() : std::nullopt);
    EXPECT_EQ(pauses, c.pauses);
    EXPECT_EQ(file.writes, 0);
  }
}

// One key: sets a value, and copies the key between records.
struct KeyCase {
  ConfigKey key;
  std::function<void(Config&)> set;
  std::function<void(Config& to, const Config& from)> copy;
};

// Setting and copying are built from a member pointer, so each key's case is one line whatever the
// member's type.
template <class T>
KeyCase key_case(ConfigKey key, T Config::*member, T value) {
  return {key, [member, value](Config& c) { c.*member = value; },
          [member](Config& to, const Config& from) { to.*member = from.*member; }};
}

// other differs from the defaults in every key, which the count check confirms. Each case changes
// one key: changed_keys must name that key alone, and with_keys must move only that key into
// other.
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
  // An empty key set leaves the target exactly as it was.
  EXPECT_EQ(with_keys(other, before, ConfigKeys{}), other);
}

}  // namespace
}  // namespace virtak
