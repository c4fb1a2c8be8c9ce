/*
 * Checks how a Status record is written as compact JSON and read back, which inputs the reader
 * refuses, how timestamps are formatted, and how the status_set_* updaters behave. The updaters
 * change one in-process record, readable through status_snapshot, and rewrite the status file
 * under APPDATA from it. A file left by another process is therefore overwritten rather than
 * merged.
 */
#include "core/status.h"

#include <gtest/gtest.h>

#include "base/platform.h"
#include "base/time_text.h"
#include "core/config.h"
#include "support/test_support.h"

namespace virtak {
namespace {

TEST(StatusJson, CompactLayoutAndRoundTrip) {
  Status s;
  s.indexed_items = 1234;
  s.indexed_at = "2026-03-03 09:05";
  s.hotkey_ok = true;
  // Backslashes, quotes and non-ASCII text in a root name exercise escaping; the expected text
  // shows the non-ASCII bytes written as they are.
  s.roots = {{"C:\\", 1000}, {"\\\\nas\\사진 \"a\"", 234}};
  std::string text = status_to_json(s);
  // Every field is written in a fixed order with no white space, defaults included.
  EXPECT_EQ(text,
            "{\"indexed_items\":1234,\"indexed_at\":\"2026-03-03 09:05\",\"indexing\":false,"
            "\"indexing_root\":\"\",\"hotkey_ok\":true,\"roots\":[[\"C:\\\\\",1000],"
            "[\"\\\\\\\\nas\\\\사진 \\\"a\\\"\",234]]}");
  EXPECT_EQ(parse_status(text), s);
}

// A root entry must be exactly a string then a non-negative number, and a key given twice fails,
// while unknown keys are skipped.
TEST(StatusJson, ReadingRules) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {R"({"indexed_items": 5})", true},
      {R"({"roots": [["C:\\", 1, 2]]})", false},
      {R"({"roots": [["C:\\"]]})", false},
      {R"({"roots": [["C:\\", -1]]})", false},
      {R"({"roots": [[1, "C:\\"]]})", false},
      {R"({"indexing": true, "indexing": false})", false},
      {R"({"future": 1})", true},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_status(c.text).has_value(), c.ok) << c.text;
  auto missing_roots = parse_status(R"({"indexed_items": 5})");
  ASSERT_TRUE(missing_roots);
  EXPECT_TRUE(missing_roots->roots.empty());
}

TEST(StatusTime, TimestampIsZeroPadded) {
  // Seconds are dropped, and each field shorter than four digits is padded to two.
  EXPECT_EQ(format_timestamp({2026, 3, 3, 9, 5, 59}), "2026-03-03 09:05");
  EXPECT_EQ(format_timestamp({2026, 12, 31, 23, 59, 0}), "2026-12-31 23:59");
}

TEST(StatusFile, UpdatersRewriteTheFileFromAFreshRecord) {
  test::TempDir appdata;
  test::ScopedEnv env("APPDATA", appdata.path());
  // Whatever an earlier process left behind is replaced, never merged.
  create_directories(config_dir());
  test::write_text(status_path(), R"({"indexed_items": 99, "roots": [["X:\\", 99]]})");

  status_set_indexing();
  std::optional<Status> s = load_status();
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->indexing);
  EXPECT_EQ(s->indexed_items, 0u);
  EXPECT_TRUE(s->roots.empty());

  status_set_indexing_root("C:\\");
  status_set_hotkey_ok(false);
  s = load_status();
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->indexing);
  EXPECT_EQ(s->indexing_root, "C:\\");
  EXPECT_FALSE(s->hotkey_ok);

  status_set_indexed({{"C:\\", 7}, {"D:\\", 3}}, 10);
  s = load_status();
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->indexing);
  EXPECT_EQ(s->indexing_root, "");
  EXPECT_EQ(s->indexed_items, 10u);
  // Sixteen characters is the length of a timestamp as format_timestamp writes it.
  EXPECT_EQ(s->indexed_at.size(), 16u);
  EXPECT_EQ(s->roots.size(), 2u);
  EXPECT_EQ(*s, status_snapshot());

  // A run that fails stops indexing and keeps the finished run's counts.
  const Status finished = *s;
  status_set_indexing();
  status_set_indexing_root("D:\\");
  status_set_index_stopped();
  EXPECT_EQ(load_status(), finished);
}

}  // namespace
}  // namespace virtak
