// The preview pane's texts and figures, from hand-made records.
#include "ui/search/preview.h"

#include <gtest/gtest.h>

#include "support/currencies.h"

namespace virtak {
namespace {

using Rows = std::vector<PropertyRow>;

// Below 1024, sizes are whole bytes; KB and MB get one decimal and GB two. 1048575 bytes is
// 1023.999 KB, shown as "1024.0 KB", and 5905580032 is exactly 5.5 × 2^30, shown as "5.50 GB".
TEST(Preview, FileSizeText) {
  struct Case {
    std::uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0 바이트"},           {1023, "1023 바이트"},   {1024, "1.0 KB"},
      {1536, "1.5 KB"},          {1048575, "1024.0 KB"},  {1048576, "1.0 MB"},
      {1073741823, "1024.0 MB"}, {1073741824, "1.00 GB"}, {5905580032, "5.50 GB"},
  };
  // Streaming the byte count names the case that failed.
  for (const Case& c : cases) EXPECT_EQ(file_size_text(c.bytes), c.text) << c.bytes;
}

// The last component is dropped, but a drive root keeps its backslash. A drive root or a bare UNC
// share is returned as it is, and forward slashes count as separators.
TEST(Preview, ParentFolder) {
  struct Case {
    const char* path;
    const char* parent;
  } cases[] = {
      {"C:\\Users\\me\\a.txt", "C:\\Users\\me"},
      {"C:\\a.txt", "C:\\"},
      {"C:\\Users\\", "C:\\"},
      {"C:\\", "C:\\"},  // a root is its own answer
      {"\\\\server\\share\\dir\\f.doc", "\\\\server\\share\\dir"},
      {"\\\\server\\share\\f.doc", "\\\\server\\share\\"},
      {"\\\\server\\share", "\\\\server\\share"},
      {"C:/mixed/sep.txt", "C:/mixed"},
  };
  for (const Case& c : cases) EXPECT_EQ(parent_folder(c.path), c.parent) << c.path;
}

// Four entries, reached by the index they were added at: a PDF file, a folder, a built-in command,
// and a file under an odd folder name.
class PreviewEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    IndexChunkBuilder b;
    b.add("report.pdf", "C:\\docs\\report.pdf", category::kPdf, true, false);
    b.add("photos", "C:\\docs\\photos", category::kFolders, true, false);
    b.add_builtin("Virtak 설정", "settings", "::virtak-settings", "");
    // A folder name holding an unpaired surrogate, kept exact.
    b.add("x.txt", "C:\\a\xED\xA0\x80\\x.txt", category::kDocuments, true, false);
    chunk_ = b.finish();
  }
  // Reads an entry back from the built chunk by its position.
  IndexEntry entry(std::uint32_t i) const { return chunk_->entry(i); }
  ChunkPtr chunk_;
};

// The kind row always comes first and uses the text passed in, not the entry's category, which is
// why every case shows "PDF 문서". Size and modified date appear only when the info has them. Files
// and folders end with their parent folder, and built-ins end with their command.
TEST_F(PreviewEntries, RowsByWhatIsKnown) {
  const FileInfo full{4096, "2025년 3월 7일 오후 2:05"};
  // A size of nullopt leaves out only the size row.
  const FileInfo folder{std::nullopt, "2025년 3월 7일 오후 2:05"};  // on disk, not a regular file
  const FileInfo unreadable{};
  struct Case {
    const char* what;
    std::uint32_t index;
    const FileInfo* info;
    Rows rows;
  } cases[] = {
      {"file",
       0,
       &full,
       {{"종류", "PDF 문서"}, {"크기", "4.0 KB"}, {"수정일", "2025년 3월 7일 오후 2:05"}, {"위치", "C:\\docs"}}},
      {"folder", 1, &folder, {{"종류", "PDF 문서"}, {"수정일", "2025년 3월 7일 오후 2:05"}, {"위치", "C:\\docs"}}},
      {"unreadable", 0, &unreadable, {{"종류", "PDF 문서"}, {"위치", "C:\\docs"}}},
      // Still being read: what needs no disk access, at once.
      {"pending", 0, nullptr, {{"종류", "PDF 문서"}, {"위치", "C:\\docs"}}},
      {"built-in", 2, nullptr, {{"종류", "PDF 문서"}, {"명령", "::virtak-settings"}}},
      {"exact path", 3, nullptr, {{"종류", "PDF 문서"}, {"위치", "C:\\a\xEF\xBF\xBD"}}},
  };
  // Empty info and null info, still being read, give the same two rows.
  for (const Case& c : cases) EXPECT_EQ(entry_property_rows(entry(c.index), "PDF 문서", c.info), c.rows) << c.what;

  // Only real files offer Ctrl+Enter to show the file in its folder; a built-in command gets just
  // Enter.
  EXPECT_EQ(preview_footer(item::Entry{{chunk_, 0}}), "Enter  열기      Ctrl+Enter  파일 위치 보기");
  EXPECT_EQ(preview_footer(item::Entry{{chunk_, 2}}), "Enter  열기");
}

using test::kJpy;
using test::kKrw;
using test::kUsd;
// A fourth currency beside the shared ones, for the list of extra rates.
const CurrencyInfo kEur{"EUR", "유로", "유로"};

// The converted won amount 135012.6 rounds to the whole "135,013". The unit rate keeps its
// decimal, and each extra rate keeps its list order with a thousands separator, as in 14950 →
// "14,950 JPY".
TEST(Preview, CurrencyTexts) {
  CurrencyResult r;
  r.from = &kUsd;
  r.to = &kKrw;
  r.amount = 100;
  r.converted = 135012.6;
  r.unit_rate = 1350.4;
  r.rates_time = "2025-03-07 09:00";
  r.extra = {{&kJpy, 14950.0}, {&kEur, 92.5}};
  const CurrencyLines lines = currency_lines(r);
  EXPECT_EQ(lines.amount, "100 미국 달러 (USD)");
  EXPECT_EQ(lines.converted, "135,013 원");
  EXPECT_EQ(lines.unit_rate, "1 USD = 1,350.4 KRW");  // no currency: never whole units
  EXPECT_EQ(lines.attribution, "Rates By Exchange Rate API · 2025-03-07 09:00 기준");
  EXPECT_EQ(currency_property_rows(r), (Rows{{"일본 엔", "14,950 JPY"}, {"유로", "92.5 EUR"}}));
  EXPECT_EQ(preview_footer(item::Currency{std::make_shared<const CurrencyResult>(r)}), "Enter  결과 복사");
}

// Rates below 1 keep four significant digits with no exponent form: 1/1350 = 0.00074074… becomes
// "0.0007407", and 6.5e-5 becomes "0.000065". 0.99996 rounds up to "1", and whole values drop the
// decimal point.
TEST(Preview, CurrencyRateLineKeepsSmallRatesVisible) {
  const struct {
    double rate;
    std::string want;
  } cases[] = {
      {1350.4, "1 USD = 1,350.4 KRW"},
      {1350, "1 USD = 1,350 KRW"},
      {1, "1 USD = 1 KRW"},
      {0.9, "1 USD = 0.9 KRW"},
      {0.11111, "1 USD = 0.1111 KRW"},
      {1.0 / 1350, "1 USD = 0.0007407 KRW"},  // four significant digits, never 0
      {0.99996, "1 USD = 1 KRW"},
      {6.5e-5, "1 USD = 0.000065 KRW"},
  };
  for (const auto& c : cases) {
    CurrencyResult r;
    r.from = &kUsd;
    r.to = &kKrw;
    r.unit_rate = c.rate;
    // Only from, to and unit_rate are set; the line does not use the amount.
    EXPECT_EQ(currency_lines(r).unit_rate, c.want) << c.rate;
  }
  // Without a time from the service the attribution states none.
  EXPECT_EQ(currency_lines(CurrencyResult{}).attribution, "Rates By Exchange Rate API");
}

// A stock's subtitle is code · market and its price carries the unit, while an index shows market
// · 지수 and no unit. A direction of 1 gives ▲ with +, −1 gives ▼ with −, and 0 gives neither,
// leaving the leading space.
TEST(Preview, QuoteTexts) {
  QuoteResult stock;
  stock.code = "005930";
  stock.market = "KOSPI";
  stock.price = "70,000";
  stock.unit = "원";
  stock.change = "1,200";
  stock.change_rate = "1.74";
  stock.prev_close_label = "전일 종가";
  stock.date = "2025-03-07";
  // The index copies the stock and changes only is_index and unit.
  QuoteResult index = stock;
  index.is_index = true;
  index.unit = "pt";
  struct Case {
    const QuoteResult* q;
    int direction;
    QuoteLines lines;
  } cases[] = {
      {&stock, 1, {"005930 · KOSPI", "70,000원", "▲ 1,200  (+1.74%)", "전일 종가 · 2025-03-07"}},
      {&stock, -1, {"005930 · KOSPI", "70,000원", "▼ 1,200  (-1.74%)", "전일 종가 · 2025-03-07"}},
      {&index, 0, {"KOSPI · 지수", "70,000", " 1,200  (1.74%)", "전일 종가 · 2025-03-07"}},
      {&index, 1, {"KOSPI · 지수", "70,000", "▲ 1,200  (+1.74%)", "전일 종가 · 2025-03-07"}},
  };
  for (const Case& c : cases) {
    QuoteResult q = *c.q;
    // Each case sets its direction on its own copy, so the cases do not depend on each other.
    q.direction = static_cast<std::int8_t>(c.direction);
    const QuoteLines got = quote_lines(q);
    EXPECT_EQ(got.sub, c.lines.sub);
    EXPECT_EQ(got.price, c.lines.price);
    EXPECT_EQ(got.change, c.lines.change);
    EXPECT_EQ(got.close, c.lines.close);
  }
}

TEST(Preview, ChartAndDetailRows) {
  // Two values: no chart, so the details start under the change line.
  EXPECT_TRUE(chart_points({100, 110}, 0, 100, 84, 84).empty());
  // Here 24..392 are the x ends, 200 is the base line and 84 the height. The points are spread
  // evenly in x: 24, 208, 392. For y, 100 (the minimum) is at 200, 110 is at 200 − 84 = 116, and
  // 105 is halfway, at 158.
  EXPECT_EQ(chart_points({100, 110, 105}, 24, 392, 200, 84),
            (std::vector<ChartPoint>{{24, 200}, {208, 116}, {392, 158}}));
  // A flat history stays on the base line instead of dividing by zero.
  for (const ChartPoint& p : chart_points({5, 5, 5, 5}, 0, 30, 84, 84)) EXPECT_EQ(p.y, 84);

  // Rows go in pairs, 19 apart; none starts below the limit.
  EXPECT_EQ(quote_detail_rows_shown(8, 100, 138), 6u);  // y 100, 119, 138
  // At a limit of 137.9 the third pair, at y 138, would start below it, so only two pairs are
  // shown.
  EXPECT_EQ(quote_detail_rows_shown(8, 100, 137.9f), 4u);
  // With three values the last pair holds a single value, so the count is odd.
  EXPECT_EQ(quote_detail_rows_shown(3, 100, 1000), 3u);
  // The first row itself would start below a limit of 99, so nothing is shown.
  EXPECT_EQ(quote_detail_rows_shown(8, 100, 99), 0u);
}

TEST(Preview, PlaceTexts) {
  PlaceResult p;
  p.x = 127.0276368;
  p.y = 37.4979502;
  // Sizes are rounded; 415 × 210 is already inside the bounds and stays as it is.
  const MapSize size = static_map_size(415, 210);
  EXPECT_EQ(size, (MapSize{415, 210}));
  // Longitude comes first in both center and marker, and the level, scale, format and logo
  // position are fixed.
  EXPECT_EQ(static_map_key(p, size),
            "kakao:/v2/maps/staticmap?center=127.0276368,37.4979502&lv=4&size=415x210&scale=2&format=png"
            "&logo_pos=BOTTOM_RIGHT&markers=location:127.0276368,37.4979502");
  p.x = 127.5;
  p.y = 0.0000001;  // never in exponent form
  EXPECT_EQ(static_map_key(p, {40, 40}),
            "kakao:/v2/maps/staticmap?center=127.5,0.0000001&lv=4&size=40x40&scale=2&format=png"
            "&logo_pos=BOTTOM_RIGHT&markers=location:127.5,0.0000001");
  // Width is clamped to 40..2048 and height to at most 1024, each after rounding: 10.4 → 40, 3000
  // → 1024, 209.6 → 210.
  EXPECT_EQ(static_map_size(10.4f, 3000), (MapSize{40, 1024}));
  EXPECT_EQ(static_map_size(4000, 209.6f), (MapSize{2048, 210}));

  // A list of one place gets no badge; otherwise the badge is the 1-based position over the count.
  EXPECT_EQ(place_page_badge(0, 1), std::nullopt);
  EXPECT_EQ(place_page_badge(1, 5), "2 / 5");

  p.road_address_name = "서울 강남구 강남대로 396";
  p.phone = "02-123-4567";
  // Empty fields give no rows; adding address_name gives a third row.
  EXPECT_EQ(place_property_rows(p), (Rows{{"도로명", "서울 강남구 강남대로 396"}, {"전화", "02-123-4567"}}));
  p.address_name = "서울 강남구 역삼동 858";
  EXPECT_EQ(place_property_rows(p).size(), 3u);
  EXPECT_TRUE(place_property_rows(PlaceResult{}).empty());
}

TEST(Preview, LinkAndOtherFooters) {
  LinkRow link{"삼성전자 시세", "https://example.invalid", "", link_kind::kStock};
  // Without its own note, a link gets the note for its kind.
  EXPECT_EQ(link_note(link), "설정에서 공공데이터포털 인증키를 넣으면 시세를 여기서 바로 볼 수 있습니다.");
  link.kind = link_kind::kPlace;
  EXPECT_EQ(link_note(link), "설정에서 카카오 계정을 연결하면 지점 주소와 지도를 여기서 바로 볼 수 있습니다.");
  link.note = "인증키를 확인하세요";
  // A note of its own replaces the note for the kind.
  EXPECT_EQ(link_note(link), "인증키를 확인하세요");

  EXPECT_EQ(preview_footer(item::Link{link}), "Enter  브라우저에서 열기      Ctrl+,  설정");
  EXPECT_EQ(preview_footer(item::Calc{"1+2", "3", "3"}), "Enter 키를 눌러 결과 복사");
  EXPECT_EQ(preview_footer(item::WebSearch{"q", "Google", "u"}), "Enter  브라우저에서 열기");
  EXPECT_EQ(preview_footer(item::Stock{std::make_shared<const QuoteResult>()}), "Enter  네이버 증권에서 열기");
  // Places alone offer Ctrl+Enter, which copies the address.
  EXPECT_EQ(preview_footer(item::Place{no_places(), 0}), "Enter  카카오맵에서 열기      Ctrl+Enter  주소 복사");
}

}  // namespace
}  // namespace virtak
