/*
 * Pins down the settings record: defaults derived from environment variables, the exact JSON text
 * written, the strict reading rules of parse_config, sealing of the two service keys through a
 * SecretProtector, search URL building, and loading and saving in a temporary APPDATA folder. Pure
 * tests pass a fake environment and FakeProtector, so their results do not depend on the machine.
 * File tests rely on ConfigFileTest's members, which C++ builds in declaration order, so APPDATA
 * already points at the temporary folder when a test body runs. Each parse case is judged first on
 * whether a value came back, and then by its own check.
 */
#include "core/config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "base/platform.h"
#include "support/test_support.h"

namespace virtak {
namespace {

using test::fake_env;

// Reversible and visibly different from the plain text.
class FakeProtector final : public SecretProtector {
 public:
  // Flips every byte with one fixed XOR and adds a leading P. XOR with the same byte undoes
  // itself, so unprotect gets the input back; for example protect("") gives "P".
  std::optional<std::string> protect(std::string_view plain) const override {
    std::string out(plain);
    for (char& c : out) c = static_cast<char>(c ^ 0x5A);
    return "P" + out;
  }
  std::optional<std::string> unprotect(std::string_view blob) const override {
    // A blob this protector did not produce, being empty or lacking the leading P, yields nullopt.
    // The secrets test needs this to show that a foreign sealed key is read as a failure, not as
    // scrambled text.
    if (blob.empty() || blob[0] != 'P') return std::nullopt;
    std::string out(blob.substr(1));
    for (char& c : out) c = static_cast<char>(c ^ 0x5A);
    return out;
  }
};

// Both methods are const, so every test can share this single instance.
const FakeProtector kProtector;

// The whole text is compared, so key order, two-space indenting, doubled backslashes and the empty
// key strings are all fixed. The last excluded folder comes from USERPROFILE.
constexpr std::string_view kDefaultLayout = R"json({
  "hotkey": {
    "ctrl": true,
    "alt": false,
    "shift": false,
    "win": false,
    "key": "Space"
  },
  "launch_at_startup": false,
  "theme": "System",
  "blur": true,
  "show_preview": true,
  "max_results": 14,
  "web_engine": "Google",
  "online": true,
  "kakao_key": "",
  "datagokr_key": "",
  "categories": {
    "apps": true,
    "system": true,
    "calculator": true,
    "currency": true,
    "stocks": true,
    "places": true,
    "documents": true,
    "pdf": true,
    "spreadsheets": true,
    "presentations": true,
    "images": true,
    "videos": true,
    "music": true,
    "folders": true,
    "other": true,
    "web": true
  },
  "index_drives": true,
  "index_network": true,
  "index_folders": [],
  "excluded_folders": [
    "C:\\Windows",
    "C:\\Program Files",
    "C:\\Program Files (x86)",
    "C:\\ProgramData",
    "C:\\Recovery",
    "C:\\PerfLogs",
    "C:\\$WinREAgent",
    "C:\\Windows.old",
    "C:\\Intel",
    "C:\\AMD",
    "C:\\NVIDIA",
    "C:\\Users\\kim\\AppData"
  ],
  "max_depth": 12,
  "network_depth": 4,
  "reindex_minutes": 60,
  "first_run_done": false,
  "auto_update": true
})json";

TEST(ConfigLayout, DefaultRecordIsWrittenByteForByte) {
  // Only USERPROFILE is set, so the system drive falls back to C: and no OneDrive entry is added,
  // giving the twelve folders above.
  Config c = default_config(fake_env({{"USERPROFILE", "C:\\Users\\kim"}}));
  EXPECT_EQ(config_to_json(c, kProtector), kDefaultLayout);
}

TEST(ConfigDefaults, ExcludedFoldersFollowTheEnvironment) {
  // SystemDrive D: changes every drive-rooted entry. OneDriveConsumer differs from OneDrive only
  // in letter case and OneDriveCommercial is empty, so neither adds an entry: 11 drive folders
  // plus AppData plus one OneDrive path makes 13.
  std::vector<std::string> got = default_excluded_folders(fake_env({{"SystemDrive", "D:"},
                                                                    {"USERPROFILE", "D:\\Users\\lee"},
                                                                    {"OneDrive", "D:\\Users\\lee\\OneDrive"},
                                                                    {"OneDriveConsumer", "d:\\users\\LEE\\onedrive"},
                                                                    {"OneDriveCommercial", ""}}));
  ASSERT_EQ(got.size(), 13u);
  EXPECT_EQ(got.front(), "D:\\Windows");
  EXPECT_EQ(got[6], "D:\\$WinREAgent");
  EXPECT_EQ(got[11], "D:\\Users\\lee\\AppData");
  EXPECT_EQ(got[12], "D:\\Users\\lee\\OneDrive");

  // Nothing set: the system drive falls back to C: and nothing else is added.
  std::vector<std::string> bare = default_excluded_folders(fake_env({}));
  // Without USERPROFILE the AppData entry is left out too, so only the 11 drive folders remain.
  ASSERT_EQ(bare.size(), 11u);
  EXPECT_EQ(bare.back(), "C:\\NVIDIA");
}

// One table row: the input text, whether parse_config must succeed, and a check that runs only on
// success and does nothing by default.
struct ParseCase {
  const char* name;
  std::string text;
  bool ok;
  std::function<void(const Config&)> check = [](const Config&) {};
};

TEST(ConfigParse, ReadingRules) {
  // Parsing fills absent fields from this record, so several checks compare against it.
  const Config defaults = default_config(fake_env({{"USERPROFILE", "C:\\Users\\kim"}}));
  const std::vector<ParseCase> cases = {
      {"empty object gives the defaults", "{}", true, [&](const Config& c) { EXPECT_EQ(c, defaults); }},
      {"trailing white space", "{}\r\n\t ", true},
      {"unknown keys are skipped", R"({"future": {"a": [1, 2]}, "blur": false})", true,
       [](const Config& c) { EXPECT_FALSE(c.blur); }},
      {"duplicate top-level key", R"({"blur": true, "blur": false})", false},
      {"duplicate nested key", R"({"hotkey": {"key": "K", "key": "J"}})", false},
      {"duplicate key inside an unknown value", R"({"x": [{"a": 1, "a": 2}]})", false},
      {"byte-order mark", "\xEF\xBB\xBF{}", false},
      {"trailing garbage", "{} x", false},
      {"two values", "{}{}", false},
      {"not a record", "5", false},
      {"theme by name", R"({"theme": "Dark"})", true, [](const Config& c) { EXPECT_EQ(c.theme, Theme::Dark); }},
      {"theme in lower case", R"({"theme": "dark"})", false},
      {"theme as tagged object", R"({"theme": {"Light": null}})", true,
       [](const Config& c) { EXPECT_EQ(c.theme, Theme::Light); }},
      {"theme object with a value", R"({"theme": {"Light": 1}})", false},
      {"theme object with an unknown variant", R"({"theme": {"Blue": null}})", false},
      {"null is never a value", R"({"blur": null})", false},
      {"fractional number", R"({"max_results": 14.0})", false},
      {"negative number", R"({"max_depth": -1})", false},
      {"number beyond 64 bits", R"({"max_depth": 18446744073709551616})", false},
      {"largest 32-bit interval", R"({"reindex_minutes": 4294967295})", true,
       [](const Config& c) { EXPECT_EQ(c.reindex_minutes, 4294967295u); }},
      {"interval beyond 32 bits", R"({"reindex_minutes": 4294967296})", false},
      {"string where a bool belongs", R"({"online": "true"})", false},
      {"list with a number", R"({"index_folders": ["C:\\A", 3]})", false},
      {"hotkey fields missing take the default hotkey's", R"({"hotkey": {"alt": true, "key": "K"}})", true,
       [](const Config& c) {
         // alt and key come from the text. ctrl stays true from the default hotkey, and shift and
         // win stay false.
         EXPECT_EQ(c.hotkey, (Hotkey{true, true, false, false, "K"}));
       }},
      {"hotkey as an array", R"({"hotkey": [false, true]})", true,
       [](const Config& c) {
         // An array fills fields by position (ctrl, alt, shift, win, key). The two given values
         // set ctrl false and alt true, and key keeps Space.
         EXPECT_EQ(c.hotkey, (Hotkey{false, true, false, false, "Space"}));
       }},
      {"hotkey array too long", R"({"hotkey": [true, false, false, false, "K", 1]})", false},
      {"categories missing keys stay on", R"({"categories": {"web": false}})", true,
       [](const Config& c) {
         EXPECT_FALSE(c.categories.web);
         EXPECT_TRUE(c.categories.apps);
       }},
      {"whole record as an array", R"([{"ctrl": false}, true])", true,
       [&](const Config& c) {
         // The record array is read by position as well, following the key order of the written
         // JSON: element 0 is the hotkey and element 1 is launch_at_startup.
         EXPECT_FALSE(c.hotkey.ctrl);
         EXPECT_TRUE(c.launch_at_startup);
         // Fields past the end of the array keep the defaults, including the exclusions derived
         // from the environment.
         EXPECT_EQ(c.excluded_folders, defaults.excluded_folders);
       }},
      {"missing excluded folders take the computed list", R"({"index_folders": ["D:\\사진"]})", true,
       [&](const Config& c) {
         EXPECT_EQ(c.excluded_folders, defaults.excluded_folders);
         EXPECT_EQ(c.index_folders, std::vector<std::string>{"D:\\사진"});
       }},
  };
  // SCOPED_TRACE tags failures with the case name. ASSERT_EQ ends the test at the first wrong
  // success flag, and check runs only when a value exists.
  for (const ParseCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    std::optional<Config> c = parse_config(tc.text, defaults, kProtector);
    ASSERT_EQ(c.has_value(), tc.ok);
    if (c) tc.check(*c);
  }
}

TEST(ConfigParse, RoundTripKeepsEveryField) {
  // Every field is moved off its default so that a field dropped by either the writer or the
  // reader breaks the equality. The changes cover escaped quotes, non-ASCII and UNC paths, and the
  // largest 32-bit interval.
  Config c = default_config(fake_env({}));
  c.hotkey = {false, true, true, true, "F5"};
  c.launch_at_startup = true;
  c.theme = Theme::Light;
  c.max_results = 30;
  c.web_engine = "Naver";
  c.kakao_key = "kakao-123";
  c.datagokr_key = "a%2Bb==";
  c.categories.set(5, false);
  c.index_folders = {"D:\\문서 \"따옴표\"", "\\\\server\\share"};
  // An empty list must come back empty, not replaced by the computed list that a missing key would
  // get.
  c.excluded_folders.clear();
  c.reindex_minutes = 4294967295u;
  c.first_run_done = true;
  std::string text = config_to_json(c, kProtector);
  EXPECT_EQ(parse_config(text, default_config(fake_env({})), kProtector), c);
}

TEST(ConfigSecrets, KeysAreNeverStoredInTheClear) {
  Config c;
  c.kakao_key = "my-rest-key";
  std::string text = config_to_json(c, kProtector);
  EXPECT_EQ(text.find("my-rest-key"), std::string::npos);
  // The stored value starts with the dpapi: prefix instead of the plain text, while the unset key
  // is written as an unsealed empty string.
  EXPECT_NE(text.find("\"kakao_key\": \"dpapi:"), std::string::npos);
  EXPECT_NE(text.find("\"datagokr_key\": \"\""), std::string::npos);

  // An older file's plain key is still read.
  auto plain = parse_config(R"({"kakao_key": "old-plain"})", Config{}, kProtector);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->kakao_key, "old-plain");
  // A sealed key of another user or machine reads as empty, not as garbage.
  auto foreign = parse_config(R"({"kakao_key": "dpapi:QUJD"})", Config{}, kProtector);
  ASSERT_TRUE(foreign);
  EXPECT_EQ(foreign->kakao_key, "");
}

// Spaces become +, reserved characters and each UTF-8 byte are percent-encoded, and ~ - _ . pass
// through unchanged. Engine names match case-sensitively, so "naver" falls back to Google.
TEST(WebSearchUrl, EnginesAndEncoding) {
  struct Case {
    std::string engine, query, url;
  } cases[] = {
      {"Naver", "a b+c", "https://search.naver.com/search.naver?query=a+b%2Bc"},
      {"Google", "카카오", "https://www.google.com/search?q=%EC%B9%B4%EC%B9%B4%EC%98%A4"},
      {"Bing", "~x-y_z.", "https://www.bing.com/search?q=~x-y_z."},
      {"DuckDuckGo", "a&b", "https://duckduckgo.com/?q=a%26b"},
      {"naver", "a", "https://www.google.com/search?q=a"},
  };
  for (const Case& c : cases) {
    Config cfg;
    cfg.web_engine = c.engine;
    EXPECT_EQ(web_search_url(cfg, c.query), c.url) << c.engine;
  }
}

// load_config and save_config against a real settings folder.
class ConfigFileTest : public ::testing::Test {
 protected:
  // The temporary folder is built first, then APPDATA is pointed at it for the fixture's lifetime,
  // and then the folder and file paths that load and save use are joined from it.
  test::TempDir appdata;
  test::ScopedEnv env{"APPDATA", appdata.path()};
  std::string dir = join_path(appdata.path(), "Virtak");
  std::string path = join_path(dir, "config.json");
};

TEST_F(ConfigFileTest, FirstStartWritesTheDefaults) {
  // The no-argument overloads are compared with each other, so the test holds whatever the
  // environment variables are.
  Config c = load_config();
  EXPECT_EQ(c, default_config());
  EXPECT_EQ(test::read_text(path), config_to_json(default_config()));
}

TEST_F(ConfigFileTest, ReadFilesAreNotRewritten) {
  create_directories(dir);
  // A valid text, one parse_config rejects, and one with a byte-order mark all load as defaults,
  // yet the file's bytes stay untouched.
  for (std::string text : {std::string("{}"), std::string("{\"theme\": \"dark\"}"), std::string("\xEF\xBB\xBF{}")}) {
    test::write_text(path, text);
    EXPECT_EQ(load_config(), default_config());
    EXPECT_EQ(test::read_text(path), text);
  }
}

TEST_F(ConfigFileTest, InvalidUtf8IsReplacedByTheDefaultsAndKeptBesideThem) {
  create_directories(dir);
  // 네이버, saved by hand in the old Korean code page.
  const std::string cp949 = "{\"web_engine\": \"\xB3\xD7\xC0\xCC\xB9\xF6\"}";
  // Bytes that are not valid UTF-8 are handled differently from a parse failure: the defaults are
  // written over the file, and the original bytes go to config.json.unreadable.
  test::write_text(path, cp949);
  EXPECT_EQ(load_config(), default_config());
  EXPECT_EQ(test::read_text(path), config_to_json(default_config()));
  EXPECT_EQ(test::read_text(join_path(dir, "config.json.unreadable")), cp949);
}

TEST_F(ConfigFileTest, EarlierProductSettingsAreCopiedOnce) {
  // The older folder's file is read only while the new config.json is missing. After the first
  // load writes config.json, later edits to the old file are ignored, and the old file is not
  // deleted.
  std::string old_dir = join_path(appdata.path(), "Morvalinte");
  create_directories(old_dir);
  test::write_text(join_path(old_dir, "config.json"), R"({"max_results": 20})");
  EXPECT_EQ(load_config().max_results, 20u);
  // From now on the new file is used; the old one stays where it was.
  test::write_text(join_path(old_dir, "config.json"), R"({"max_results": 30})");
  EXPECT_EQ(load_config().max_results, 20u);
  EXPECT_TRUE(path_exists(join_path(old_dir, "config.json")));
}

TEST_F(ConfigFileTest, SaveReplacesTheWholeFileAndLeavesNoTemporary) {
  Config c = default_config();
  c.max_depth = 3;
  save_config(c);
  c.max_depth = 5;
  save_config(c);
  EXPECT_EQ(load_config().max_depth, 5u);
  // Counts directory entries: after two saves, only config.json may remain.
  int files = 0;
  for ([[maybe_unused]] const auto& e :
       std::filesystem::directory_iterator(std::filesystem::path(std::u8string(dir.begin(), dir.end())))) {
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST(ConfigDir, WithoutAppDataTheCurrentFolderIsUsed) {
  // Unsets APPDATA for this test, so config_dir falls back to Virtak under the relative current
  // folder.
  test::ScopedEnv env("APPDATA", std::nullopt);
  EXPECT_EQ(config_dir(), join_path(".", "Virtak"));
}

}  // namespace
}  // namespace virtak
