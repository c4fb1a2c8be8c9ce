/*
 * Tests of version parsing and comparison, of the update record's JSON form and reading rules, and
 * of saving the record under APPDATA and deriving the pending update from it. The record is
 * written in a fixed pretty-printed layout and read strictly. Any damage, duplicate, wrong type,
 * out-of-range number or trailing text makes the whole record read as the default, never a partly
 * filled one.
 */
#include "update/update_info.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/platform.h"
#include "core/config.h"
#include "support/test_support.h"
#include "update/pending_update.h"

namespace virtak {
namespace {

// Surrounding whitespace and any number of lowercase v's are dropped, and one leading + is
// accepted but two are not. Up to three dot-separated numbers are then read. A part that is not
// plain ASCII digits, or does not fit in 32 bits, becomes 0 while the later parts still count.
// Anything after the third part is ignored.
TEST(UpdateVersion, ParseVersion) {
  struct Case {
    const char* text;
    VersionTriple want;
  } cases[] = {
      {"2.3.3", {2, 3, 3}},
      {" v2.4 ", {2, 4, 0}},
      {"\tv2.4\n", {2, 4, 0}},
      {"vv1.2.3", {1, 2, 3}},
      {"V2.4.0", {0, 4, 0}},
      {"2.3.3-beta", {2, 3, 0}},
      {"1.2.3.4", {1, 2, 3}},
      {"+3.0.0", {3, 0, 0}},
      {"++3.0.0", {0, 0, 0}},
      {"+.1.2", {0, 1, 2}},
      {"", {0, 0, 0}},
      {"..7", {0, 0, 7}},
      {"2. 3.4", {2, 0, 4}},
      {"-1.2.3", {0, 2, 3}},
      {"4294967295.0.1", {4294967295u, 0, 1}},
      {"4294967296.1.1", {0, 1, 1}},
      {"99999999999999999999.1", {0, 1, 0}},
      {"０.1.2", {0, 1, 2}},  // full-width digit
  };
  for (const Case& c : cases) EXPECT_EQ(parse_version(c.text), c.want) << c.text;
  // Parts compare as numbers, not text, so 2.10.0 is newer than 2.9.9.
  EXPECT_GT(parse_version("2.10.0"), parse_version("2.9.9"));
}

TEST(UpdateVersion, NewerThanCurrent) {
  struct Case {
    const char* text;
    bool newer;
  } cases[] = {
      {"", false},         {"2.3.3", false},          {"2.3.4", true},           {"3", true},
      {"2.3.3.1", false},  {"v2.4.0", true},          {"2.3.2", false},          {"V9.0.0", false},
      {"2.4.0-rc1", true}, {"4294967296.0.0", false}, {"2.3.4294967296", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_newer_than_current(c.text), c.newer) << c.text;
}

// The layout is fixed: two-space indentation and all eight members in this order, each present
// even when empty or zero.
TEST(UpdateInfoFile, ExactLayout) {
  UpdateInfo info;
  info.running = "2.3.3";
  EXPECT_EQ(update_info_to_json(info),
            "{\n"
            "  \"latest\": \"\",\n"
            "  \"url\": \"\",\n"
            "  \"notes\": \"\",\n"
            "  \"sha256\": \"\",\n"
            "  \"checked\": 0,\n"
            "  \"notified\": \"\",\n"
            "  \"running\": \"2.3.3\",\n"
            "  \"failures\": 0\n"
            "}");
  // The widest checked and failures values, quotes and backslashes, and non-ASCII text written as
  // raw UTF-8 must all survive a write and read round trip.
  info = {"2.4.0",
          "https://virtak.app/d/\"a\"\\b",
          "https://virtak.app/virtak/releases",
          "ab",
          18446744073709551615u,
          "새 버전",
          "2.3.3",
          4294967295u};
  std::string text = update_info_to_json(info);
  EXPECT_NE(text.find("\"url\": \"https://virtak.app/d/\\\"a\\\"\\\\b\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"notified\": \"새 버전\""), std::string::npos) << text;
  EXPECT_EQ(parse_update_info(text), info);
}

// Unknown members and trailing whitespace are tolerated. Anything else wrong gives the default
// record, including a fractional 1.0, a byte order mark, invalid UTF-8, empty text or a bare null.
TEST(UpdateInfoFile, ReadingRules) {
  UpdateInfo only_latest;
  only_latest.latest = "2.4.0";
  struct Case {
    const char* text;
    UpdateInfo want;
  } cases[] = {
      {R"({"latest": "2.4.0"})", only_latest},
      {R"({"latest": "2.4.0", "future": [1, {"x": 2}]})", only_latest},
      {"{\"latest\": \"2.4.0\"} \r\n\t", only_latest},
      {R"({"latest": "2.4.0"} x)", {}},
      {R"({"failures": -1, "latest": "2.4.0"})", {}},
      {R"({"failures": 4294967296, "latest": "2.4.0"})", {}},
      {R"({"failures": 1.0, "latest": "2.4.0"})", {}},
      {R"({"checked": "5", "latest": "2.4.0"})", {}},
      {R"({"checked": 18446744073709551616, "latest": "2.4.0"})", {}},
      {R"({"latest": null})", {}},
      {R"({"latest": 2.4})", {}},
      {R"({"latest": "2.4.0", "latest": "2.5.0"})", {}},
      {R"(["2.4.0"])", {}},
      {"\xEF\xBB\xBF{\"latest\": \"2.4.0\"}", {}},
      {"{\"latest\": \"\xFF\"}", {}},
      {"", {}},
      {"null", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_update_info(c.text), c.want) << c.text;
  // The full unsigned widths are accepted, 2^64-1 for checked and 2^32-1 for failures. One more
  // than each is refused in the table above.
  UpdateInfo widths;
  widths.checked = 18446744073709551615u;
  widths.failures = 4294967295u;
  EXPECT_EQ(parse_update_info(R"({"checked": 18446744073709551615, "failures": 4294967295})"), widths);
}

TEST(UpdateInfoFile, LoadSaveAndPending) {
  test::TempDir appdata;
  // APPDATA points at a fresh folder, so the settings folder and record are created inside it.
  test::ScopedEnv env("APPDATA", appdata.path());
  // No file: the default record and nothing pending.
  EXPECT_EQ(load_update_info(), UpdateInfo{});
  EXPECT_EQ(pending_update(), std::nullopt);
  EXPECT_EQ(pending_update_version(), std::nullopt);

  UpdateInfo info;
  info.latest = "2.4.0";
  info.url = "https://virtak.app/dl/Virtak_Setup_2.4.0.exe";
  save_update_info(info);  // creates the settings folder
  EXPECT_EQ(load_update_info(), info);
  // A saved latest newer than the running version makes the record pending.
  EXPECT_EQ(pending_update(), info);
  EXPECT_EQ(pending_update_version(), "2.4.0");
  EXPECT_EQ(pending_update_url(), info.url);
  // No temporary file is left beside it.
  int files = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(config_dir())) ++files;
  EXPECT_EQ(files, 1);

  // With latest at 2.3.3, no longer newer, nothing is pending.
  info.latest = "2.3.3";
  save_update_info(info);
  EXPECT_EQ(pending_update(), std::nullopt);

  // A damaged file reads as absent; a url off the maker's site is never handed to the shell.
  test::write_text(update_info_path(), R"({"latest": "2.4.0", "url": "C:\\Windows\\evil.exe"})");
  EXPECT_EQ(pending_update_version(), "2.4.0");
  EXPECT_EQ(pending_update_url(), "");
  // A failures value of -1 spoils the whole record, so load gives the default and nothing is
  // pending.
  test::write_text(update_info_path(), R"({"latest": "2.4.0", "failures": -1})");
  EXPECT_EQ(load_update_info(), UpdateInfo{});
  EXPECT_EQ(pending_update(), std::nullopt);
}

}  // namespace
}  // namespace virtak
