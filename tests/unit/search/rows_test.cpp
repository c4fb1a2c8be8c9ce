/*
 * Tests how search answers become on-screen rows: build_sections merges a calculator result,
 * online answers (currency, quotes, places, links), index hits and a web-search row into labelled
 * sections, and each list is checked by rendering it as "[label] title". make_chunk, Online and
 * switched_off build the inputs, and the BuildSections fixture turns Hit positions into entry
 * references. Other tests check row payloads, that rows keep the index and answer alive after
 * their owners let go, the category and title of each item kind, amount formatting, how
 * OnlineResults copies share their parts, and that SearchOutputSlot never hands out a torn answer
 * across threads.
 */
#include "search/rows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

#include "support/currencies.h"

namespace virtak {
namespace {

using test::kJpy;
using test::kKrw;
using test::kUsd;

// Entries of every shape the hits can take; tests name them by position.
enum Hit { kNotepad, kSettings, kPdfA, kDocB, kPdfC, kPhotos };

// The add calls must stay in Hit enum order, because hits() casts each enumerator straight into an
// entry index; inserting or reordering an entry shifts every expected list below.
ChunkPtr make_chunk() {
  IndexChunkBuilder b;
  b.add("메모장", "C:\\Start\\메모장.lnk", category::kApps, false, true);
  b.add_builtin("설정", "settings", "::virtak-settings", "");
  b.add("a.pdf", "C:\\docs\\a.pdf", category::kPdf, true, false);
  b.add("b.docx", "C:\\docs\\b.docx", category::kDocuments, true, false);
  b.add("c.pdf", "C:\\docs\\c.pdf", category::kPdf, true, false);
  b.add("사진", "C:\\사진", category::kFolders, true, false);
  return b.finish();
}

// Online answers put together piece by piece.
struct Online {
  // Each setter fills one part of r and returns *this so calls chain, and the finished answer is
  // read as .r at the end.
  OnlineResults r;
  Online& places(std::size_t n) {
    auto list = std::make_shared<PlaceList>();
    // Names run "place 0" to "place n-1", and calling this again replaces the list; the expected
    // titles in the tables rely on this numbering.
    for (std::size_t i = 0; i < n; ++i) list->push_back({.place_name = "place " + std::to_string(i)});
    r.places = std::move(list);
    return *this;
  }
  Online& place_word() {
    // The table shows this flag lets the first place take the top row ahead of index hits and
    // links, and lets places survive an index quote.
    r.place_explicit = true;
    return *this;
  }
  Online& currency() {
    // 100 USD to 135000 KRW at a unit rate of 1350, which the "currency on top" case renders as
    // "100 달러 = 135,000 원".
    r.currency = std::make_shared<const CurrencyResult>(
        CurrencyResult{.from = &kUsd, .to = &kKrw, .amount = 100, .converted = 135000, .unit_rate = 1350});
    return *this;
  }
  Online& quote(bool is_index) {
    // The table shows an index quote hides the places unless the place flag is set, while a stock
    // quote leaves them alone.
    r.quote = std::make_shared<const QuoteResult>(
        QuoteResult{.name = is_index ? "코스피" : "삼성전자", .is_index = is_index});
    return *this;
  }
  Online& stock_link() {
    // A stock link only ever shows as the top row, and it is dropped entirely when a quote already
    // holds the top.
    r.links.push_back({"stock link", "https://search.example/?q=x", "", link_kind::kStock});
    return *this;
  }
  Online& place_link() {
    // A place link placed on top is still listed again at the end of the 지도 section.
    r.links.push_back({"place link", "https://map.example/?q=x", "", link_kind::kPlace});
    return *this;
  }
};

// Starts from default Categories and turns off only the listed kinds; the cases with {} show that
// the calculator and the web row are on by default.
Categories switched_off(std::initializer_list<Category> off) {
  Categories c;
  for (Category k : off) c.set(k, false);
  return c;
}

// "[label] title" per row, so a whole list reads as it would on screen.
std::vector<std::string> describe(const std::vector<ResultRow>& rows) {
  std::vector<std::string> out;
  // Only the first row of a section carries a label, so a row without one reads as a continuation
  // of the section above it.
  for (const ResultRow& r : rows) out.push_back((r.label ? "[" + *r.label + "] " : "") + result_title(r.item));
  return out;
}

class BuildSections : public ::testing::Test {
 protected:
  // Hits keep the given order, and build_sections treats the first as the best: the "best file
  // leaves its section" case puts kPdfA on top because it comes first.
  std::vector<EntryRef> hits(std::vector<Hit> which) const {
    std::vector<EntryRef> out;
    for (Hit h : which) out.push_back({chunk_, static_cast<std::uint32_t>(h)});
    return out;
  }
  ChunkPtr chunk_ = make_chunk();
};

// The label build_sections gives to the single top row, whatever kind of item fills it.
constexpr const char* kTop = "[가장 일치하는 항목] ";

TEST_F(BuildSections, Table) {
  struct Case {
    const char* name;
    std::string query;
    std::vector<Hit> hits;
    std::optional<OnlineResults> online;
    Categories categories;
    std::vector<std::string> want;
  };
  // Hiding the web row keeps most expected lists down to index and online rows.
  const Categories no_web = switched_off({category::kWeb});
  const std::string top = kTop;
  // Worked example for the ten-place case: place 0 takes the top, the app section follows, then 지도
  // lists places 1 to 5 and the place link. That makes six places shown in all, the same six as in
  // the case without a place word, where places 0 to 5 all sit in 지도.
  const Case cases[] = {
      {"calculator first, then sections, then the web row",
       "12*3",
       {kPdfA, kNotepad},
       std::nullopt,
       {},
       {top + "= 36", "[응용 프로그램] 메모장", "[PDF 문서] a.pdf", "[웹 검색] “12*3” 웹에서 검색"}},
      {"calculator switched off",
       "12*3",
       {kPdfA},
       std::nullopt,
       switched_off({category::kCalculator}),
       {top + "a.pdf", "[웹 검색] “12*3” 웹에서 검색"}},
      {"not arithmetic", "12", {}, std::nullopt, {}, {"[웹 검색] “12” 웹에서 검색"}},
      {"web switched off", "12*3", {}, std::nullopt, no_web, {top + "= 36"}},
      {"best file leaves its section",
       "report",
       {kPdfA, kDocB, kPdfC},
       std::nullopt,
       no_web,
       {top + "a.pdf", "[문서] b.docx", "[PDF 문서] c.pdf"}},
      {"a section that held only the top hit disappears",
       "report",
       {kPdfA, kDocB},
       std::nullopt,
       no_web,
       {top + "a.pdf", "[문서] b.docx"}},
      {"sections follow the fixed order, label on the first row only",
       "x",
       {kPhotos, kPdfC, kDocB, kSettings, kPdfA, kNotepad},
       std::nullopt,
       no_web,
       {top + "사진", "[응용 프로그램] 메모장", "[시스템 설정] 설정", "[문서] b.docx", "[PDF 문서] c.pdf", "a.pdf"}},
      {"nothing at all", "zzz", {}, std::nullopt, no_web, {}},
      {"empty online answer is no answer", "zzz", {}, Online{}.r, no_web, {}},
      {"empty query, even with the web row on", "", {kNotepad}, Online{}.places(3).stock_link().r, {}, {}},
      {"calculator beats currency, which then shows nowhere",
       "12*3",
       {kNotepad},
       Online{}.currency().r,
       no_web,
       {top + "= 36", "[응용 프로그램] 메모장"}},
      {"currency on top",
       "100달러",
       {kNotepad},
       Online{}.currency().r,
       no_web,
       {top + "100 달러 = 135,000 원", "[응용 프로그램] 메모장"}},
      {"quote on top, its stock link nowhere",
       "삼성전자",
       {kNotepad},
       Online{}.quote(false).stock_link().r,
       no_web,
       {top + "삼성전자", "[응용 프로그램] 메모장"}},
      {"a stock link is only ever a top hit",
       "삼성",
       {kNotepad},
       Online{}.stock_link().r,
       no_web,
       {top + "stock link", "[응용 프로그램] 메모장"}},
      {"place word: ten places give the first on top and five more in 지도",
       "카페 근처",
       {kNotepad},
       Online{}.places(10).place_word().place_link().r,
       no_web,
       {top + "place 0", "[응용 프로그램] 메모장", "[지도] place 1", "place 2", "place 3", "place 4", "place 5",
        "place link"}},
      {"index quote without a place word hides the places",
       "코스피",
       {},
       Online{}.quote(true).places(4).r,
       no_web,
       {top + "코스피"}},
      {"index quote with a place word keeps them",
       "코스피 근처",
       {},
       Online{}.quote(true).places(2).place_word().r,
       no_web,
       {top + "코스피", "[지도] place 0", "place 1"}},
      {"a stock quote does not hide places",
       "삼성",
       {},
       Online{}.quote(false).places(1).r,
       no_web,
       {top + "삼성전자", "[지도] place 0"}},
      {"a place link copied to the top stays in 지도",
       "카페",
       {kNotepad},
       Online{}.place_link().r,
       no_web,
       {top + "place link", "[응용 프로그램] 메모장", "[지도] place link"}},
      {"without a place word the link beats the places",
       "카페",
       {},
       Online{}.places(2).place_link().r,
       no_web,
       {top + "place link", "[지도] place 0", "place 1", "place link"}},
      {"without a place word a hit beats the places, which are capped at six",
       "카페",
       {kNotepad},
       Online{}.places(10).r,
       no_web,
       {top + "메모장", "[지도] place 0", "place 1", "place 2", "place 3", "place 4", "place 5"}},
      {"places last of all", "카페", {}, Online{}.places(2).r, no_web, {top + "place 0", "[지도] place 1"}},
  };
  for (const Case& c : cases) {
    Config config;
    config.categories = c.categories;
    // A case without an answer passes null, so null and an empty OnlineResults are both covered
    // and must give the same rows.
    const OnlineResults* online = c.online ? &*c.online : nullptr;
    // The case name is streamed into the failure message so a mismatch points at its row of the
    // table.
    EXPECT_EQ(describe(build_sections(c.query, hits(c.hits), online, config)), c.want) << c.name;
  }
}

TEST_F(BuildSections, RowContents) {
  Config config;
  config.web_engine = "Naver";
  // The calculator takes the top row here, so even with the place flag set all three places stay
  // in the 지도 section.
  const OnlineResults online = Online{}.places(3).place_word().r;
  const std::vector<ResultRow> rows = build_sections("12*3", hits({kNotepad}), &online, config);
  // ASSERT stops the test before the std::get calls below index past the end.
  ASSERT_EQ(rows.size(), 6u);  // calc, 메모장, three places, web

  // std::get throws if the row holds a different item kind, which fails the test as well.
  const auto& calc = std::get<item::Calc>(rows[0].item);
  EXPECT_EQ(calc.expression, "12*3");
  EXPECT_EQ(calc.value, "36");
  EXPECT_EQ(calc.display, "36");

  EXPECT_EQ(std::get<item::Entry>(rows[1].item).ref.chunk, chunk_);
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& place = std::get<item::Place>(rows[2 + i].item);
    // Pointer equality: each place row shares the answer's list and carries only its own position
    // in it.
    EXPECT_EQ(place.places, online.places);  // shared, not copied
    EXPECT_EQ(place.index, i);
  }

  const auto& web = std::get<item::WebSearch>(rows[5].item);
  EXPECT_EQ(web.query, "12*3");
  EXPECT_EQ(web.engine, "Naver");
  // The row's URL must match what web_search_url builds from the same config and query.
  EXPECT_EQ(web.url, web_search_url(config, "12*3"));
}

// Rows must hold their own references: the chunk and the answer are released before the rows are
// read.
TEST(ResultRows, OutliveTheirIndexAndAnswer) {
  ChunkPtr chunk = make_chunk();
  auto online = std::make_unique<OnlineResults>(Online{}.places(1).r);
  // With a default Config the web row is on; the single hit becomes the top row, so its 문서 section
  // is left empty and does not appear.
  std::vector<ResultRow> rows = build_sections("x", {{chunk, kDocB}}, online.get(), Config{});
  chunk.reset();
  online.reset();
  EXPECT_EQ(describe(rows),
            (std::vector<std::string>{std::string(kTop) + "b.docx", "[지도] place 0", "[웹 검색] “x” 웹에서 검색"}));
}

// Each ResultItem kind is checked against item_category and result_title, including both link
// kinds and entries from a built-in and a file.
TEST(ResultItems, CategoryAndTitleOfEveryKind) {
  const ChunkPtr chunk = make_chunk();
  // 1234.5 USD stays "1,234.5", and 1666575.25 KRW loses its decimals because KRW at 100 or more
  // rounds to whole units.
  const auto currency = std::make_shared<const CurrencyResult>(
      CurrencyResult{.from = &kUsd, .to = &kKrw, .amount = 1234.5, .converted = 1666575.25, .unit_rate = 1350});
  // 0.3333 USD is below 100 and keeps two decimals, so it reads "0.33".
  const auto yen = std::make_shared<const CurrencyResult>(
      CurrencyResult{.from = &kJpy, .to = &kUsd, .amount = 50, .converted = 0.3333, .unit_rate = 0.0067});
  const auto quote = std::make_shared<const QuoteResult>(QuoteResult{.name = "삼성전자"});
  // Place{places, 2} must take its title from the third element of this shared list.
  const PlacesPtr places = Online{}.places(3).r.places;
  struct Case {
    ResultItem item;
    Category category;
    std::string title;
  } cases[] = {
      {item::Entry{{chunk, kPdfC}}, category::kPdf, "c.pdf"},
      {item::Entry{{chunk, kSettings}}, category::kSystem, "설정"},
      {item::Calc{"1000*2", "2,000", "2000"}, category::kCalculator, "= 2,000"},
      {item::Currency{currency}, category::kCurrency, "1,234.5 달러 = 1,666,575 원"},
      {item::Currency{yen}, category::kCurrency, "50 엔 = 0.33 달러"},
      {item::Stock{quote}, category::kStocks, "삼성전자"},
      {item::Place{places, 2}, category::kPlaces, "place 2"},
      {item::Link{{"stock link", "u", "n", link_kind::kStock}}, category::kStocks, "stock link"},
      {item::Link{{"place link", "u", "", link_kind::kPlace}}, category::kPlaces, "place link"},
      {item::WebSearch{"a b", "Google", "u"}, category::kWeb,
       "\xE2\x80\x9C"
       "a b\xE2\x80\x9D 웹에서 검색"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(item_category(c.item), c.category) << c.title;
    EXPECT_EQ(result_title(c.item), c.title);
  }
}

// The stock link in the middle is dropped, and the two place links keep their relative order.
TEST(ResultItems, PlaceLinkItemsKeepOnlyPlaceLinksInOrder) {
  const std::vector<LinkRow> links = {
      {"p1", "", "", link_kind::kPlace}, {"s", "", "", link_kind::kStock}, {"p2", "", "", link_kind::kPlace}};
  std::vector<std::string> titles;
  for (const ResultItem& it : place_link_items(links)) titles.push_back(result_title(it));
  EXPECT_EQ(titles, (std::vector<std::string>{"p1", "p2"}));
}

// The rows show the rules: KRW, JPY, VND and IDR with a magnitude of 100 or more round to whole
// units. Other amounts keep up to two decimals, and trailing zeros are trimmed, so 1000 gives
// "1,000". Integer digits are grouped in threes.
TEST(FormatAmount, Table) {
  const double max = std::numeric_limits<double>::max();
  struct Case {
    double amount;
    const char* code;
    std::string want;
  } cases[] = {
      {1234.5, "USD", "1,234.5"},
      {1000, "USD", "1,000"},
      {123456.7, "KRW", "123,457"},
      {99.5, "KRW", "99.5"},  // below 100 keeps two decimals
      {100, "KRW", "100"},
      {-150.4, "JPY", "-150"},  // the threshold is on the magnitude
      {1234.567, "VND", "1,235"},
      {1234.567, "IDR", "1,235"},
      {1234.567, "krw", "1,234.57"},  // codes match exactly
      {-1234567.891, "EUR", "-1,234,567.89"},
      {0.005, "", "0.01"},  // 0.005 lies just above the tie
      {0.001, "USD", "0"},
      {-0.001, "USD", "-0"},  // the sign is set aside before grouping, whatever remains
      {123.456, "USD", "123.46"},
      {100000, "USD", "100,000"},
      {1e20, "USD", "100,000,000,000,000,000,000"},  // beyond 64-bit integers
  };
  for (const Case& c : cases) EXPECT_EQ(format_amount(c.amount, c.code), c.want) << c.amount << ' ' << c.code;

  // The largest double in full: 309 digits, 102 separators, nothing cut off.
  const std::string huge = format_amount(-max, "USD");
  // A leading minus sign, 309 integer digits, and (309 - 1) / 3 = 102 comma separators.
  EXPECT_EQ(huge.size(), 1u + 309u + 102u);
  EXPECT_TRUE(huge.starts_with("-179,769,313,486,231,570,814,527")) << huge;
  EXPECT_TRUE(huge.ends_with(",858,368")) << huge;
}

// A default answer carries a non-null empty place list, so readers can dereference places without
// a null check.
TEST(OnlineResultsRecord, EmptyAnswerHasAnEmptyPlaceList) {
  const OnlineResults empty;
  ASSERT_NE(empty.places, nullptr);
  EXPECT_TRUE(empty.places->empty());
  EXPECT_TRUE(empty.links.empty());
  EXPECT_FALSE(empty.currency);
  EXPECT_FALSE(empty.quote);
  EXPECT_FALSE(empty.place_explicit);
}

// Copying shares the places, currency and quote objects, while the links vector is copied element
// by element.
TEST(OnlineResultsRecord, CopiesShareThePartsAndOutliveTheOriginal) {
  auto original = std::make_unique<OnlineResults>(Online{}.places(2).currency().quote(false).stock_link().r);
  OnlineResults copy = *original;
  EXPECT_EQ(copy.places, original->places);
  EXPECT_EQ(copy.currency, original->currency);
  EXPECT_EQ(copy.quote, original->quote);
  copy.links[0].title = "changed";  // link rows are the copy's own
  EXPECT_EQ(original->links[0].title, "stock link");

  // With the original gone, the copy must still reach every shared part.
  original.reset();
  EXPECT_EQ((*copy.places)[1].place_name, "place 1");
  EXPECT_EQ(copy.currency->to, &kKrw);
  EXPECT_EQ(copy.quote->name, "삼성전자");
}

// A fresh slot hands out an empty output first.
TEST(SearchOutputSlot, ReplacesAndHandsOutWholeAnswers) {
  SearchOutputSlot slot;
  EXPECT_EQ(slot.snapshot().query, "");

  // A reader must never see the rows of one query with the text of another.
  std::atomic<bool> done = false;
  // Write n carries query n, n rows, and online_pending set when n is even. A snapshot whose
  // fields disagree must have mixed two writes.
  std::thread writer([&] {
    for (std::size_t n = 1; n <= 200; ++n) {
      SearchOutput out{std::to_string(n), {}, n % 2 == 0};
      out.rows.resize(n, ResultRow{std::nullopt, item::Calc{}});
      slot.replace(std::move(out));
    }
    done = true;
  });
  bool torn = false;
  while (!done) {
    const SearchOutput seen = slot.snapshot();
    // Skips the empty output the slot holds before the first write lands.
    if (seen.query.empty()) continue;
    const std::size_t n = std::stoul(seen.query);
    // Once a torn answer is seen the flag stays set; the loop keeps reading until the writer
    // finishes.
    torn = torn || seen.rows.size() != n || seen.online_pending != (n % 2 == 0);
  }
  writer.join();
  EXPECT_FALSE(torn);

  // read hands the callback the current output and returns the callback's result; after join it
  // must see the last write, which has 200 rows.
  const std::size_t rows = slot.read([](const SearchOutput& o) { return o.rows.size(); });
  EXPECT_EQ(rows, 200u);
  SearchOutput copy = slot.snapshot();
  slot.replace({});
  // Replacing the slot after a snapshot must leave the copy already taken untouched.
  EXPECT_EQ(copy.query, "200");  // a snapshot is the reader's own
}

}  // namespace
}  // namespace virtak
