/*
 * Exercises ranking over index chunks and the background worker that turns queries into output
 * rows. Chunks built with IndexChunkBuilder feed search_index, which returns the rows shown, and
 * rank_index, whose scored hits include entries that search_index leaves out. The worker tests
 * share one fixture whose index, config, output slot and repaint handle are shared pointers, so
 * each SearchWorker built from it writes to the slot the test reads back with snapshot(). Online
 * look-ups are stubbed through OnlineHooks: a candidate test, a cache lookup and a request
 * channel.
 */
#include "search/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <thread>

#include "online/currency.h"

namespace virtak {
namespace {

// Builds one chunk holding each name as an entry under "C:\f\", with the category given beside it.
ChunkPtr files(const std::vector<std::pair<std::string, Category>>& names) {
  IndexChunkBuilder b;
  for (const auto& [name, cat] : names) b.add(name, "C:\\f\\" + name, cat, true, false);
  return b.finish();
}

// Turns hits into their display names so whole result lists can be compared with one EXPECT_EQ.
std::vector<std::string> names(const std::vector<EntryRef>& hits) {
  std::vector<std::string> out;
  for (const EntryRef& h : hits) out.emplace_back(entry_name(h.get()));
  return out;
}

TEST(SearchIndex, ResultLimit) {
  std::vector<std::pair<std::string, Category>> many;
  // kPdf plus i % 7 spreads the 60 names over seven consecutive categories: residues 0 to 3 get
  // nine names each and 4 to 6 get eight, so every category holds more than a cap of four.
  for (int i = 0; i < 60; ++i) many.push_back({"note" + std::to_string(i) + ".txt", category::kPdf + (i % 7)});
  std::vector<ChunkPtr> chunks{files(many)};
  // Each case pairs a max_results with the row count expected: values below 4, 0 included, still
  // give 4 rows, and larger values give exactly that many until every category's cap is reached.
  struct Case {
    std::uint64_t max_results;
    std::size_t shown;
  } cases[] = {{0, 4}, {3, 4}, {4, 4}, {5, 5}, {14, 14}, {100, 28}};  // 7 categories x cap 4 = 28
  for (const Case& c : cases) {
    Config cfg;
    cfg.max_results = c.max_results;
    EXPECT_EQ(search_index("note", chunks, cfg).size(), c.shown) << c.max_results;
  }
  Config wide;
  wide.max_results = 100;
  std::vector<std::pair<std::string, Category>> spread;
  // The cast cycles through nine category values, 6 to 14, with about 13 entries each.
  for (int i = 0; i < 120; ++i) spread.push_back({"x" + std::to_string(i), static_cast<Category>(6 + i % 9)});
  EXPECT_EQ(search_index("x", {files(spread)}, wide).size(), 36u);  // 9 categories x 4
}

// All three kinds of entry match "app": 20 shortcuts, 10 built-in tools and 50 PDFs. With room for
// 40 rows the counts below still show caps that differ by category: six apps, three system entries
// and four PDFs.
TEST(SearchIndex, CategoryCapsAndSwitches) {
  IndexChunkBuilder b;
  for (int i = 0; i < 20; ++i)
    b.add("app" + std::to_string(i), "C:\\apps\\app" + std::to_string(i) + ".lnk", category::kApps, true, false);
  // The expectation below counts these built-in entries under category::kSystem.
  for (int i = 0; i < 10; ++i) b.add_builtin("app tool" + std::to_string(i), "", "x.exe", "");
  for (int i = 0; i < 50; ++i)
    b.add("app" + std::to_string(i) + ".pdf", "C:\\d\\app" + std::to_string(i) + ".pdf", category::kPdf, true, false);
  std::vector<ChunkPtr> chunks{b.finish()};
  Config cfg;
  cfg.max_results = 40;
  std::map<Category, int> per;
  for (const EntryRef& h : search_index("app", chunks, cfg)) ++per[h.get().category];
  EXPECT_EQ(per[category::kApps], 6);
  EXPECT_EQ(per[category::kSystem], 3);
  EXPECT_EQ(per[category::kPdf], 4);

  // Switching a category off removes it from rank_index as well, not only from the rows shown.
  cfg.categories.pdf = false;
  for (const ScoredEntry& s : rank_index("app", chunks, cfg)) EXPECT_NE(s.chunk->category(s.index), category::kPdf);
}

TEST(SearchIndex, OrderAndQueryForms) {
  std::vector<ChunkPtr> chunks{files(
      {{"abcd.txt", category::kDocuments}, {"abc.txt", category::kDocuments}, {"카카오톡.lnk", category::kApps}})};
  Config cfg;
  // Equal scores: the shorter lower-case name first.
  EXPECT_EQ(names(search_index("b", chunks, cfg)), (std::vector<std::string>{"abc.txt", "abcd.txt"}));
  // An empty query matches nothing rather than everything.
  EXPECT_TRUE(search_index("", chunks, cfg).empty());
  // A compatibility consonant anywhere turns on initials for every entry.
  EXPECT_EQ(names(search_index("ㅋㅋ", chunks, cfg)), (std::vector<std::string>{"카카오톡.lnk"}));
  // Mixing a consonant with a full syllable finds nothing: the name holds no "ㅋ" and its initials
  // hold no "톡".
  EXPECT_TRUE(search_index("ㅋ톡", chunks, cfg).empty());
}

TEST(SearchIndex, BestHitSurvivesTheCutAcrossWorkItems) {
  // Two chunks, the first spanning several work items; every entry matches
  // "a", the one exact match sits last.
  IndexChunkBuilder big;
  for (int i = 0; i < 150000; ++i)
    big.add("a" + std::to_string(i) + ".log", "C:\\l\\a" + std::to_string(i) + ".log", category::kOther, true, false);
  IndexChunkBuilder small;
  small.add("a", "C:\\a", category::kFolders, true, false);
  std::vector<ChunkPtr> chunks{big.finish(), small.finish()};
  Config cfg;
  // Run with one and with three threads; in both the list is bounded by threads times
  // kHitsBeforeCut, plus one.
  for (std::size_t threads : {1u, 3u}) {
    std::vector<ScoredEntry> ranked = rank_index("a", chunks, cfg, threads);
    ASSERT_FALSE(ranked.empty());
    // Chunk pointers are compared, so the top hit must come from the small chunk whose only entry
    // is named exactly "a".
    EXPECT_EQ(ranked.front().chunk, chunks[1].get());
    EXPECT_LE(ranked.size(), threads * kHitsBeforeCut + 1);
  }
}

// 5,000 images that "2023" starts, then the given entries.
ChunkPtr photos_then(const std::vector<std::pair<std::string, Category>>& more) {
  IndexChunkBuilder b;
  for (int i = 0; i < 5000; ++i) {
    // to_string(10000 + i).substr(1) zero-pads i to four digits: i = 7 gives "10007", then "0007",
    // so the name is "2023-05-10007.jpg".
    const std::string n = "2023-05-1" + std::to_string(10000 + i).substr(1) + ".jpg";
    b.add(n, "C:\\p\\" + n, category::kImages, true, false);
  }
  for (const auto& [name, cat] : more) b.add(name, "C:\\f\\" + name, cat, true, false);
  return b.finish();
}

// True when any ranked entry's display name equals name.
bool holds(const std::vector<ScoredEntry>& ranked, std::string_view name) {
  return std::any_of(ranked.begin(), ranked.end(),
                     [&](const ScoredEntry& h) { return entry_name(h.chunk->entry(h.index)) == name; });
}

TEST(SearchIndex, TheCutKeepsWhatASectionWithRoomShows) {
  // Every photo outscores the spreadsheet, yet the spreadsheets' section has
  // room for it; a later photo is below every kept score but no cut follows.
  const std::pair<std::string, Category> sheet{"budget 2023.xlsx", category::kSpreadsheets};
  const std::pair<std::string, Category> photo{"old 2023.jpg", category::kImages};
  // The spreadsheet sits after 5,000 higher-scoring photos, first in the same chunk and then in a
  // second chunk.
  const std::vector<ChunkPtr> same_item{photos_then({sheet})};
  const std::vector<ChunkPtr> next_item{photos_then({}), files({sheet})};
  // Every thread has cut before one of them takes the spreadsheet.
  const std::vector<ChunkPtr> after_four{photos_then({}), photos_then({}), photos_then({}), photos_then({}),
                                         files({sheet})};
  // A second image after the photos: its section already has no room, so it is ranked but not
  // shown.
  const std::vector<ChunkPtr> photo_next{photos_then({}), files({photo})};
  struct Case {
    const char* what;
    // Held by reference; the chunk vectors above outlive the loop.
    const std::vector<ChunkPtr>& chunks;
    std::size_t threads;
    std::string_view name;
    bool shown;  // ranked in any case
  } cases[] = {
      {"same work item", same_item, 1, sheet.first, true},   {"same work item", same_item, 4, sheet.first, true},
      {"next work item", next_item, 1, sheet.first, true},   {"next work item", after_four, 4, sheet.first, true},
      {"photo in the next item", photo_next, 1, photo.first, false},
  };
  const Config cfg;
  for (const Case& c : cases) {
    // rank_index must always keep the entry; search_index must show it exactly once when the case
    // says so, and not at all otherwise.
    EXPECT_TRUE(holds(rank_index("2023", c.chunks, cfg, c.threads), c.name)) << c.what << ", " << c.threads;
    const std::vector<std::string> shown = names(search_index("2023", c.chunks, cfg, c.threads));
    EXPECT_EQ(std::count(shown.begin(), shown.end(), c.name), c.shown ? 1 : 0) << c.what << ", " << c.threads;
  }
}

// The cases map a zero request to 4, raise 1 to 2, keep 8 and lower 64 to 12.
TEST(SearchWorkerCount, Clamped) {
  EXPECT_EQ(clamp_worker_count(0), 4u);
  EXPECT_EQ(clamp_worker_count(1), 2u);
  EXPECT_EQ(clamp_worker_count(8), 8u);
  EXPECT_EQ(clamp_worker_count(64), 12u);
}

// Each test starts from an index of two files, abc.txt and report.pdf, and counts repaints through
// the callback attached to the handle.
class SearchWorkerTest : public ::testing::Test {
 protected:
  SearchWorkerTest() {
    index->publish({files({{"abc.txt", category::kDocuments}, {"report.pdf", category::kPdf}})});
    repaint->attach([this](std::chrono::milliseconds) { ++repaints; });
  }
  // Builds a fresh worker over the fixture's shared index, config, output slot and repaint handle;
  // hooks default to empty.
  SearchWorker worker(OnlineHooks hooks = {}) { return SearchWorker(index, config, output, repaint, std::move(hooks)); }
  SharedIndexPtr index = std::make_shared<SharedIndex>();
  SharedConfigPtr config = std::make_shared<SharedConfig>(Config{});
  std::shared_ptr<SearchOutputSlot> output = std::make_shared<SearchOutputSlot>();
  RepaintPtr repaint = std::make_shared<RepaintHandle>();
  int repaints = 0;
};

TEST_F(SearchWorkerTest, AnswersOnlyTheNewestQuery) {
  auto [tx, rx] = make_channel<QueryMessage>();
  // Two queries are queued before answer runs; answer is handed "a", yet the output names " abc ",
  // so the newest queued message wins and only one repaint follows.
  tx.send({"ab"});
  tx.send({" abc "});
  worker().answer({"a"}, rx);
  SearchOutput out = output->snapshot();
  EXPECT_EQ(out.query, " abc ");  // as sent, untrimmed
  ASSERT_FALSE(out.rows.empty());
  EXPECT_EQ(result_title(out.rows.front().item), "abc.txt");
  EXPECT_FALSE(out.online_pending);
  EXPECT_EQ(repaints, 1);

  // A blank query is trimmed to nothing: no rows at all.
  worker().answer({"   "}, rx);
  out = output->snapshot();
  EXPECT_EQ(out.query, "   ");
  EXPECT_TRUE(out.rows.empty());
}

TEST_F(SearchWorkerTest, ARefreshAnswersTheWindowsLatestTextAgainAndNothingElse) {
  auto [tx, rx] = make_channel<QueryMessage>();
  // One worker serves the whole test, so both refreshes are judged against the text it answered
  // first.
  SearchWorker w = worker();
  w.answer({" abc "}, rx);
  output->replace({});
  w.answer({"ab", /*refresh=*/true}, rx);  // for a text the window has left
  // Nothing is written for "ab": the slot keeps the empty output set above and no repaint follows.
  EXPECT_EQ(output->snapshot().query, "");
  EXPECT_EQ(repaints, 1);
  // "abc" counts as the window's text " abc ", so that answer is written again under its untrimmed
  // query, with a second repaint.
  w.answer({"abc", /*refresh=*/true}, rx);
  EXPECT_EQ(output->snapshot().query, " abc ");  // the window's text, as it sent it
  EXPECT_EQ(repaints, 2);
}

TEST_F(SearchWorkerTest, OnlineAnswersComeFromTheCacheOrAreRequested) {
  auto [req_tx, req_rx] = make_channel<std::string>();
  std::optional<OnlineResults> cached;
  OnlineHooks hooks;
  // The candidate check sees trimmed text: " report" below reaches it as "report".
  hooks.is_candidate = [](std::string_view q) { return q == "report"; };
  // Captures cached by reference, so setting or resetting it between answers changes what the
  // cache returns.
  hooks.cache_get = [&](std::string_view) { return cached; };
  hooks.request = req_tx;
  auto [tx, rx] = make_channel<QueryMessage>();

  // A candidate with no cache entry marks the output pending and sends the trimmed query on the
  // request channel.
  worker(hooks).answer({" report"}, rx);
  EXPECT_TRUE(output->snapshot().online_pending);
  EXPECT_EQ(req_rx.try_recv(), "report");

  OnlineResults r;
  r.links.push_back({"링크", "https://example.com", "", 0});
  cached = r;
  // With a cached result nothing is requested and the cached link heads the rows.
  worker(hooks).answer({"report"}, rx);
  SearchOutput out = output->snapshot();
  EXPECT_FALSE(out.online_pending);
  EXPECT_FALSE(req_rx.try_recv());
  EXPECT_EQ(result_title(out.rows.front().item), "링크");

  // Online look-ups switched off: nothing is asked.
  config->write([](Config& c) { c.online = false; });
  cached.reset();
  worker(hooks).answer({"report"}, rx);
  EXPECT_FALSE(output->snapshot().online_pending);
  EXPECT_FALSE(req_rx.try_recv());
}

TEST_F(SearchWorkerTest, CachedPartsWhoseSwitchIsNowOffStayHidden) {
  auto [req_tx, req_rx] = make_channel<std::string>();
  OnlineResults cached;
  cached.currency = std::make_shared<const CurrencyResult>(
      CurrencyResult{.from = &currency_info("USD"), .to = &currency_info("KRW"), .amount = 100, .converted = 135000});
  OnlineHooks hooks;
  // Every query is a candidate and the cache always returns the same currency result.
  hooks.is_candidate = [](std::string_view) { return true; };
  hooks.cache_get = [&](std::string_view) { return std::optional<OnlineResults>(cached); };
  hooks.request = req_tx;
  auto [tx, rx] = make_channel<QueryMessage>();

  worker(hooks).answer({"100달러"}, rx);
  // The cached conversion of 100 USD into 135,000 KRW becomes the first row.
  EXPECT_EQ(result_title(output->snapshot().rows.front().item), "100 달러 = 135,000 원");

  // With the currency category off the cached conversion is hidden, the output is not pending and
  // no request is sent.
  config->write([](Config& c) { c.categories.currency = false; });
  worker(hooks).answer({"100달러"}, rx);
  const SearchOutput out = output->snapshot();
  EXPECT_FALSE(out.online_pending);
  for (const ResultRow& r : out.rows) EXPECT_FALSE(std::holds_alternative<item::Currency>(r.item));
  EXPECT_FALSE(req_rx.try_recv());
}

}  // namespace
}  // namespace virtak
