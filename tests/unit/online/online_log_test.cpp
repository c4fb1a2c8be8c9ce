// online.log: masking, the one-line cut and the size rule, on real files.
#include "online/online_log.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace virtak {
namespace {

// The key's value becomes *** only when another parameter follows it; a key ending the address is
// left as is, and an empty value is still masked.
TEST(OnlineLog, MasksTheKey) {
  struct Case {
    const char* url;
    const char* logged;
  } cases[] = {
      {"https://h/p?serviceKey=SECRET%2B&resultType=json&pageNo=1&q=1",
       "https://h/p?serviceKey=***&resultType=json&pageNo=1&q=1"},
      {"https://h/p?serviceKey=&resultType=json", "https://h/p?serviceKey=***&resultType=json"},
      {"https://h/p?serviceKey=SECRET", "https://h/p?serviceKey=SECRET"},  // nothing to cut at: unchanged
      {"https://h/p?resultType=json&serviceKey=S", "https://h/p?resultType=json&serviceKey=S"},
      {"https://h/p?q=1", "https://h/p?q=1"},
  };
  for (const Case& c : cases) EXPECT_EQ(mask_service_key(c.url), c.logged);
}

// An entry is the bracketed time, status and masked address, then the text on one indented line
// where CR and LF each become a space.
TEST(OnlineLog, EntryIsTwoLinesWithTheTextCutAt400Characters) {
  EXPECT_EQ(online_log_entry("2025-03-07 14:05:09", "HTTP 200", "https://h/p?serviceKey=K&resultType=json",
                             "{\"a\":1}\r\n<b>\n"),
            "[2025-03-07 14:05:09] HTTP 200 https://h/p?serviceKey=***&resultType=json\n    {\"a\":1}  <b> \n");

  // 1000 Hangul syllables (3 bytes each) with line breaks: 400 characters kept.
  std::string body;
  // Every 50th step adds a line break before one syllable; the others add two syllables.
  for (int i = 0; i < 500; ++i) body += i % 50 == 49 ? "\n가" : "가나";
  const std::string entry = online_log_entry("t", "ERR", "u", body);
  const std::string prefix = "[t] ERR u\n    ";
  ASSERT_TRUE(entry.starts_with(prefix));
  const std::string text = entry.substr(prefix.size(), entry.size() - prefix.size() - 1);
  EXPECT_EQ(entry.back(), '\n');
  EXPECT_EQ(text.find('\n'), std::string::npos);
  std::size_t chars = 0;
  // Counts characters as the UTF-8 bytes that are not continuation bytes.
  for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
  EXPECT_EQ(chars, 400u);
  // The first nine bytes are three syllables, so the cut keeps the start of the text.
  EXPECT_EQ(text.substr(0, 9), "가나가");

  // A broken byte counts as one character and is written as U+FFFD.
  EXPECT_EQ(online_log_entry("t", "ERR", "u",
                             "a\xff"
                             "b"),
            "[t] ERR u\n    a\uFFFDb\n");
}

// Every field below the year is zero-padded to two digits.
TEST(OnlineLog, TimeWithSeconds) { EXPECT_EQ(log_time_text({2025, 3, 7, 4, 5, 9}), "2025-03-07 04:05:09"); }

// Two appends stack up; then the size rule is checked against files written straight to disk
// before each append.
TEST(OnlineLog, AppendsAndStartsAnewPastTheLimit) {
  test::TempDir dir;
  const std::string path = dir.file("online.log");
  const LocalTime t{2025, 3, 7, 14, 5, 9};
  const std::string entry = "[2025-03-07 14:05:09] HTTP 404 u\n    x\n";

  append_online_log(path, t, "HTTP 404", "u", "x");
  append_online_log(path, t, "HTTP 404", "u", "x");
  EXPECT_EQ(test::read_text(path), entry + entry);

  // Exactly at the limit: appended to.
  test::write_text(path, std::string(kOnlineLogLimit, 'a'));
  append_online_log(path, t, "HTTP 404", "u", "x");
  EXPECT_EQ(test::read_text(path), std::string(kOnlineLogLimit, 'a') + entry);

  // One byte more: deleted, the entry starts a new file.
  test::write_text(path, std::string(kOnlineLogLimit + 1, 'a'));
  append_online_log(path, t, "HTTP 404", "u", "x");
  EXPECT_EQ(test::read_text(path), entry);
}

// A folder that does not exist is not created and nothing is written; the call returns quietly.
TEST(OnlineLog, MissingFolderIsSilent) {
  test::TempDir dir;
  const std::string path = dir.file("no-such-folder/online.log");
  append_online_log(path, {}, "ERR", "u", "x");
  EXPECT_EQ(test::read_text(path), std::nullopt);
}

}  // namespace
}  // namespace virtak
