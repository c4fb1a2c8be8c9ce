// Quotes as the preview shows them: the records built from portal items
// give the preview's lines.
#include <gtest/gtest.h>

#include "online/quotes.h"
#include "ui/search/preview.h"

namespace virtak {
namespace {

using nlohmann::json;

// build_quote makes the record and quote_lines renders it. The sub line is market · 지수 for an
// index and code · market for a stock, and stock prices get 원. The change line carries ▲ or ▼
// before the amount and a signed rate, and an eight-digit date gains dots. A zero change gets no
// arrow, leaving a leading blank, and a dashed date passes as it is.
TEST(QuotePreview, LinesOfBuiltQuotes) {
  const PortalItems index = {
      {{"basDt", "20240105"}, {"idxNm", "코스피"}, {"clpr", "2578.08"}, {"vs", "-29.23"}, {"fltRt", "-1.12"}},
      {{"basDt", "20240104"}, {"idxNm", "코스피"}, {"clpr", "2607.31"}, {"vs", "20.29"}, {"fltRt", ".78"}}};
  const PortalItems stock = {
      {{"basDt", "20240105"}, {"itmsNm", "삼성전자"}, {"clpr", "71000"}, {"vs", "+1200"}, {"fltRt", "1.72"}}};
  const PortalItems flat = {{{"basDt", "2024-01-05"}, {"itmsNm", "X"}, {"clpr", "500"}, {"vs", "0"}, {"fltRt", "0"}}};
  struct Case {
    std::optional<QuoteResult> q;
    QuoteLines lines;
  } cases[] = {
      {build_quote(index, "idxNm", true, "국내 지수", "KOSPI", "l"),
       {"국내 지수 · 지수", "2,578.08", "▼ 29.23  (-1.12%)", "전 영업일 종가 · 2024.01.05 기준"}},
      {build_quote(stock, "itmsNm", false, "코스피", "005930", "l"),
       {"005930 · 코스피", "71,000원", "▲ 1,200  (+1.72%)", "전 영업일 종가 · 2024.01.05 기준"}},
      {build_quote(flat, "itmsNm", false, "코넥스", "1", "l"),
       {"1 · 코넥스", "500원", " 0  (0%)", "전 영업일 종가 · 2024-01-05 기준"}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.q);
    const QuoteLines got = quote_lines(*c.q);
    EXPECT_EQ(got.sub, c.lines.sub);
    EXPECT_EQ(got.price, c.lines.price);
    EXPECT_EQ(got.change, c.lines.change);
    EXPECT_EQ(got.close, c.lines.close);
  }
  // Two closing prices: no chart; one unreadable price does not count.
  EXPECT_TRUE(chart_points(cases[0].q->history, 0, 100, 84, 84).empty());
  PortalItems three = index;
  three.push_back({{"basDt", "20240103"}, {"idxNm", "코스피"}, {"clpr", "2587.02"}});
  EXPECT_EQ(chart_points(build_quote(three, "idxNm", true, "", "", "")->history, 0, 100, 84, 84).size(), 3u);
  // The history is rebuilt from the three items each time, and build_quote keeps only finite
  // prices, so the nan item shrinks the history back to two.
  three.back()["clpr"] = "nan";
  EXPECT_TRUE(chart_points(build_quote(three, "idxNm", true, "", "", "")->history, 0, 100, 84, 84).empty());
}

}  // namespace
}  // namespace virtak
