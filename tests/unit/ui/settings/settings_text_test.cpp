/*
 * Table tests for the settings window's text helpers: thousands grouping, cleaning a pasted key,
 * taking the host from a web address, choosing the start page from command-line arguments, and the
 * sidebar titles.
 */
#include "ui/settings/settings_text.h"

#include <gtest/gtest.h>

#include "ui/settings/settings_app.h"

namespace virtak {
namespace {

TEST(FormatThousands, GroupsOfThree) {
  struct Case {
    std::uint64_t n;
    const char* text;
  } cases[] = {{0, "0"},
               {100, "100"},
               {999, "999"},
               {1000, "1,000"},
               {12345, "12,345"},
               {1234567, "1,234,567"},
               {1000000, "1,000,000"},
               {18446744073709551615u, "18,446,744,073,709,551,615"}};
  // The last case is the largest uint64_t, so grouping must handle all 20 digits without overflow.
  for (const Case& c : cases) EXPECT_EQ(format_thousands(c.n), c.text) << c.n;
}

// Control characters are removed anywhere (C0, DEL and C1, so an escape leaves "[31m"), while
// whitespace, including Unicode spaces, is trimmed only at the ends.
TEST(CleanPastedKey, DropsControlCharactersAndTrims) {
  struct Case {
    const char* pasted;
    const char* stored;
  } cases[] = {
      {"abc123", "abc123"},
      {"  abc123 \r\n", "abc123"},
      {"\tabc\n123\n", "abc123"},  // a line break inside, as copied from a mail
      {"ab\x01"
       "c\x7f"
       "d\xc2\x85"
       "e",
       "abcde"},                               // C0, DEL and C1 (NEL)
      {"\xe3\x80\x80key\xe2\x80\x83", "key"},  // ideographic and em spaces
      {"a b", "a b"},                          // a space inside is typed too
      {"\x1b[31m", "[31m"},
      {"", ""},
      {" \n\t ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(clean_pasted_key(c.pasted), c.stored) << c.pasted;
}

TEST(WebSiteDomain, HostOfAnAddress) {
  EXPECT_EQ(web_site_domain("https://virtak.app"), "virtak.app");
  EXPECT_EQ(web_site_domain("https://virtak.app/virtak/manual/"), "virtak.app");
  // The host ends at the first '/' or '?', and an address with no scheme is taken as a bare host.
  EXPECT_EQ(web_site_domain("virtak.app?x"), "virtak.app");
}

// Every argument counts, the first one included, and nullopt entries are skipped. The first
// "--page=" argument alone decides, and only the exact lowercase "about" gives About; "About",
// empty, "x" or a trailing space give General.
TEST(StartPage, OnlyTheFirstPageArgumentAndOnlyExactlyAbout) {
  using Args = std::vector<std::optional<std::string>>;
  struct Case {
    Args args;
    SettingsPage page;
  } cases[] = {
      {{"Virtak.exe", "--settings"}, SettingsPage::General},
      {{"Virtak.exe", "--settings", "--page=about"}, SettingsPage::About},
      {{"Virtak.exe", "--page=about", "--settings"}, SettingsPage::About},
      {{"Virtak.exe", "--settings", "--page=About"}, SettingsPage::General},
      {{"Virtak.exe", "--settings", "--page="}, SettingsPage::General},
      {{"Virtak.exe", "--settings", "--page=x"}, SettingsPage::General},
      {{"Virtak.exe", "--settings", "--page=x", "--page=about"}, SettingsPage::General},
      {{"Virtak.exe", "--settings", std::nullopt, "--page=about"}, SettingsPage::About},
      {{"--page=about"}, SettingsPage::About},  // the program's own name counts too
      {{"Virtak.exe", "--page=about "}, SettingsPage::General},
  };
  for (const Case& c : cases) EXPECT_EQ(start_page(c.args), c.page);
}

TEST(PageTitles, InSidebarOrder) {
  std::vector<std::string_view> titles;
  // kSettingsPages gives the sidebar order, and page_title is checked against the five titles in
  // that order.
  for (SettingsPage p : kSettingsPages) titles.push_back(page_title(p));
  EXPECT_EQ(titles, (std::vector<std::string_view>{"일반", "검색 결과", "색인 위치", "개인정보 보호", "정보"}));
}

}  // namespace
}  // namespace virtak
