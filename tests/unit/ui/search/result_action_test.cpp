/*
 * Tests the two steps from a chosen row to its effect. decide_action maps each kind of result to a
 * ResultAction for Enter or Ctrl+Enter, opening only what is_web_address accepts and revealing
 * only what reveal_parameters can quote. carry_out then runs the action through ActionIo, passing
 * the open and reveal calls to in_background and making the copy, settings, quit and reindex calls
 * directly.
 */
#include "ui/search/result_action.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/currencies.h"

namespace virtak {
namespace {

using test::kJpy;
using test::kKrw;
using test::kUsd;

// Entries by position: a file, the three special commands, a shell target,
// a near-miss of a special target and a file whose path cannot be quoted.
ChunkPtr entries() {
  // The entries' positions, 0 to 6, are the indices used by the cases below.
  IndexChunkBuilder b;
  b.add("보고서 1.pdf", "C:\\문서 폴더\\보고서 1.pdf", category::kPdf, true, false);
  b.add_builtin("Virtak 종료", "", "::virtak-quit", "");
  b.add_builtin("Virtak 색인 다시 만들기", "", "::virtak-reindex", "");
  b.add_builtin("Virtak 설정", "", "::virtak-settings", "");
  b.add_builtin("설정", "", "ms-settings:", "");
  // A special target plus one character, so matching must be exact.
  b.add_builtin("x", "", "::virtak-quitx", "");
  // The double quote in this path makes reveal_parameters refuse it.
  b.add("odd", "C:\\odd\"name", category::kOther, true, false);
  return b.finish();
}

ResultItem entry(const ChunkPtr& chunk, std::uint32_t i) { return item::Entry{EntryRef{chunk, i}}; }

// Only from, to and converted are set; the copied text uses the converted amount and the target
// currency alone.
ResultItem currency(const CurrencyInfo* to, double converted) {
  return item::Currency{
      std::make_shared<const CurrencyResult>(CurrencyResult{.from = &kUsd, .to = to, .converted = converted})};
}

ResultItem stock(std::string link) {
  return item::Stock{std::make_shared<const QuoteResult>(QuoteResult{.link = std::move(link)})};
}

// The chosen place is the second in the list, so a case that read the first place would copy or
// open the wrong one.
ResultItem place(std::string road, std::string lot, std::string link) {
  auto list = std::make_shared<const PlaceList>(PlaceList{{.place_name = "other"},
                                                          {.place_name = "p",
                                                           .road_address_name = std::move(road),
                                                           .address_name = std::move(lot),
                                                           .link = std::move(link)}});
  return item::Place{list, 1};
}

// The link kind is fixed; only the address matters to the action.
ResultItem link(std::string url) { return item::Link{{"t", std::move(url), "", link_kind::kStock}}; }

// Enter opens or copies, while Ctrl+Enter reveals files and copies a place's address. A default
// ResultAction ({}) means nothing happens. Won and yen are copied as whole numbers (5.4 → "5") and
// dollars with two decimals (12.3 → "12.30"). A stock, place or link address that is not a web
// address gives no open action.
TEST(ResultAction, EveryRowKindWithEnterAndCtrlEnter) {
  using K = ActionKind;
  const ChunkPtr c = entries();
  const std::string file = "C:\\문서 폴더\\보고서 1.pdf";
  const struct {
    const char* what;
    ResultItem item;
    ResultAction enter;
    ResultAction ctrl_enter;
  } cases[] = {
      {"file", entry(c, 0), {K::Open, file}, {K::Reveal, file}},
      {"quit", entry(c, 1), {K::Quit}, {}},
      {"reindex", entry(c, 2), {K::Reindex}, {}},
      {"settings", entry(c, 3), {K::Settings}, {}},
      {"built-in target", entry(c, 4), {K::Open, "ms-settings:"}, {}},
      {"special target plus a character", entry(c, 5), {K::Open, "::virtak-quitx"}, {}},
      {"unquotable file", entry(c, 6), {K::Open, "C:\\odd\"name"}, {}},
      {"calculator copies the plain value",
       item::Calc{"1000+234.5", "1,234.5", "1234.5"},
       {K::Copy, "1234.5"},
       {K::Copy, "1234.5"}},
      {"currency to won", currency(&kKrw, 135012.6), {K::Copy, "135013"}, {K::Copy, "135013"}},
      {"currency to yen below 100", currency(&kJpy, 5.4), {K::Copy, "5"}, {K::Copy, "5"}},
      {"currency to dollars", currency(&kUsd, 12.3), {K::Copy, "12.30"}, {K::Copy, "12.30"}},
      {"stock",
       stock("https://finance.example/item?code=005930"),
       {K::OpenWeb, "https://finance.example/item?code=005930"},
       {K::OpenWeb, "https://finance.example/item?code=005930"}},
      {"stock with a local program as link", stock("C:\\Windows\\System32\\calc.exe"), {}, {}},
      {"place",
       place("서울 중구 세종대로 110", "태평로1가 31", "http://map.example/1"),
       {K::OpenWeb, "http://map.example/1"},
       {K::Copy, "서울 중구 세종대로 110"}},
      {"place without road address", place("", "태평로1가 31", "file:///C:/x.exe"), {}, {K::Copy, "태평로1가 31"}},
      {"place without any address",
       place("", "", "https://m.example"),
       {K::OpenWeb, "https://m.example"},
       {K::Copy, ""}},
      {"link",
       link("https://search.example/?q=a"),
       {K::OpenWeb, "https://search.example/?q=a"},
       {K::OpenWeb, "https://search.example/?q=a"}},
      {"link to another scheme", link("ms-settings:privacy"), {}, {}},
      {"web search",
       item::WebSearch{"q", "Google", "https://www.google.com/search?q=q"},
       {K::OpenWeb, "https://www.google.com/search?q=q"},
       {K::OpenWeb, "https://www.google.com/search?q=q"}},
  };
  for (const auto& t : cases) {
    // Names the case in any failure from the two checks below.
    SCOPED_TRACE(t.what);
    EXPECT_EQ(decide_action(t.item, false), t.enter);
    EXPECT_EQ(decide_action(t.item, true), t.ctrl_enter);
  }
}

TEST(ResultAction, OnlyWebAddressesFromAnswersAreOpened) {
  const struct {
    const char* url;
    bool web;
  } cases[] = {
      {"https://example.com/a?b=c", true},
      {"http://127.0.0.1:8080/", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"https://", false},
      {"", false},
      {"ftp://example.com", false},
      {"file:///C:/Windows/System32/calc.exe", false},
      {"C:\\Windows\\System32\\calc.exe", false},
      {"\\\\server\\share\\run.exe", false},
      {"javascript:alert(1)", false},
      {"ms-settings:", false},
      {"httpx://example.com", false},
      {" https://example.com", false},
      {"https://example.com/\r\ncalc.exe", false},
  };
  // Only http or https, in any letter case, with something after "//" is accepted. A leading
  // space, a line break inside the address, or any other scheme or path is refused.
  for (const auto& c : cases) EXPECT_EQ(is_web_address(c.url), c.web) << c.url;
}

TEST(ResultAction, RevealQuotesThePathAfterTheComma) {
  // The path goes after "/select," inside double quotes.
  EXPECT_EQ(reveal_parameters("C:\\My Files\\a b.txt"), "/select,\"C:\\My Files\\a b.txt\"");
  // A path holding a quote or a line break could not stay inside the quotes, and an empty path has
  // nothing to select, so all three give nullopt.
  EXPECT_EQ(reveal_parameters("C:\\x\" /root,C:\\"), std::nullopt);
  EXPECT_EQ(reveal_parameters("C:\\x\ny"), std::nullopt);
  EXPECT_EQ(reveal_parameters(""), std::nullopt);
}

// Open, OpenWeb and Reveal must go through in_background. Copy, Settings, Quit and Reindex are
// called at once, even to copy empty text, and None calls nothing.
TEST(ResultAction, TheShellIsCalledOnlyAwayFromTheWindowsThread) {
  using K = ActionKind;
  const struct {
    ResultAction action;
    std::vector<std::string> done;  // in order; "later:" ran through in_background
  } cases[] = {
      {{K::Open, "C:\\a.txt"}, {"later:open C:\\a.txt"}},
      {{K::OpenWeb, "https://example.com/"}, {"later:open https://example.com/"}},
      {{K::Reveal, "C:\\a.txt"}, {"later:reveal C:\\a.txt"}},
      {{K::Copy, "36"}, {"copy 36"}},
      {{K::Copy, ""}, {"copy "}},
      {{K::Settings, ""}, {"settings"}},
      {{K::Quit, ""}, {"quit"}},
      {{K::Reindex, ""}, {"reindex"}},
      {{K::None, ""}, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> done;
    std::vector<std::function<void()>> later;
    ActionIo io;
    // Jobs are kept and run only after carry_out returns, so any call they make is tagged "later:"
    // below.
    io.in_background = [&](std::function<void()> job) { later.push_back(std::move(job)); };
    io.open = [&](const std::string& t) { done.push_back("open " + t); };
    io.reveal = [&](const std::string& p) { done.push_back("reveal " + p); };
    io.copy = [&](const std::string& t) { done.push_back("copy " + t); };
    io.open_settings = [&] { done.push_back("settings"); };
    io.quit = [&] { done.push_back("quit"); };
    io.reindex = [&] { done.push_back("reindex"); };
    carry_out(c.action, io);
    for (const auto& job : later) {
      const std::size_t before = done.size();
      job();
      // Tags only the calls made by this job, counted from the size before it ran.
      for (std::size_t i = before; i < done.size(); ++i) done[i] = "later:" + done[i];
    }
    EXPECT_EQ(done, c.done) << c.action.text;
  }
}

}  // namespace
}  // namespace virtak
