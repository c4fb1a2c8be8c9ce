/*
 * Checks the index ranking against a plain reference. rank_entry_by_entry scores every entry on
 * one thread and applies the same cut after each work item. rank_index must match it exactly, and
 * search_index must match limit_hits applied to it, over a random index with and without some
 * categories. A second test runs two different queries at once and compares the keys that decide
 * the order of their top 40 hits. A last test checks that ScoringPool runs each lane once and
 * waits for all of them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "base/hangul.h"
#include "base/unicode.h"
#include "search/scoring_pool.h"
#include "search/search.h"

namespace virtak {
namespace {

// The per-section caps the reference cut assumes: 6 for apps, 3 for system entries and 4 for any
// other category.
std::size_t section_cap(Category c) { return c == category::kApps ? 6 : c == category::kSystem ? 3 : 4; }

// What a cut keeps, in entry order: the best kHitsAfterCut by score (of
// equal scores the earlier) and each category's best up to its section's cap
// in result order.
std::vector<ScoredEntry> cut(const std::vector<ScoredEntry>& hits) {
  // The first pass marks the top kHitsAfterCut hits by score_order; the stable sort keeps the
  // earlier entry on a tie.
  std::vector<bool> keep(hits.size());
  std::vector<std::size_t> at(hits.size());
  std::iota(at.begin(), at.end(), 0);
  std::stable_sort(at.begin(), at.end(), [&](std::size_t a, std::size_t b) { return score_order(hits[a], hits[b]); });
  for (std::size_t k = 0; k < kHitsAfterCut; ++k) keep[at[k]] = true;
  // The order is reset to entry order before the second sort, so ties in result_order fall back to
  // position again.
  std::iota(at.begin(), at.end(), 0);
  std::stable_sort(at.begin(), at.end(), [&](std::size_t a, std::size_t b) { return result_order(hits[a], hits[b]); });
  std::map<Category, std::size_t> taken;
  for (std::size_t k : at) {
    const Category c = hits[k].chunk->category(hits[k].index);
    // Hits are counted per category in result order, and the first cap of each are kept. A
    // category at or past kCategoryCount, such as 200 in random_index, gets no quota and survives
    // only by score.
    if (c < kCategoryCount && taken[c]++ < section_cap(c)) keep[k] = true;
  }
  std::vector<ScoredEntry> kept;
  // The kept hits stay in their original entry order, so later batches append after them in the
  // same sequence.
  for (std::size_t k = 0; k < hits.size(); ++k) {
    if (keep[k]) kept.push_back(hits[k]);
  }
  return kept;
}

// The ranking entry by entry on one thread: score_entry for every entry of a
// switched-on category, the cut after each work item that leaves more than
// kHitsBeforeCut hits, then a stable sort.
std::vector<ScoredEntry> rank_entry_by_entry(std::string_view query, const std::vector<ChunkPtr>& chunks,
                                             const Config& config) {
  if (query.empty()) return {};
  const std::string q_lower = to_lower(query);
  const std::vector<std::string_view> tokens = split_white_space(q_lower);
  // Initials mode is decided from the query as typed, before it is lower-cased.
  const bool initials_mode = has_compatibility_consonant(query);
  FuzzyMatcher m;
  std::vector<ScoredEntry> hits;
  for (const ChunkPtr& c : chunks) {
    // Entries are walked in blocks of kWorkItemEntries, so the cut falls at the same points as the
    // work items.
    for (std::size_t b = 0; b < c->size(); b += kWorkItemEntries) {
      for (std::size_t i = b; i < std::min(c->size(), b + kWorkItemEntries); ++i) {
        if (!config.categories.get(c->category(i))) continue;
        if (auto s = score_entry(*c, i, q_lower, tokens, initials_mode, m)) {
          hits.push_back({*s, c.get(), static_cast<std::uint32_t>(i)});
        }
      }
      // A cut happens only when a block leaves more than kHitsBeforeCut hits; smaller lists pass
      // through untouched.
      if (hits.size() > kHitsBeforeCut) hits = cut(hits);
    }
  }
  std::stable_sort(hits.begin(), hits.end(), result_order);
  return hits;
}

using Hit = std::tuple<std::int64_t, const IndexChunk*, std::uint32_t>;

// Each hit becomes a tuple of score, chunk and index, so EXPECT_EQ compares every field and prints
// the mismatch.
std::vector<Hit> plain(const std::vector<ScoredEntry>& hits) {
  std::vector<Hit> out;
  for (const ScoredEntry& h : hits) out.emplace_back(h.score, h.chunk, h.index);
  return out;
}

// Names built from pieces that exercise every rule: word starts after each
// break character, stems, upper case, Hangul, a character whose lower case is
// longer, blanks, empty names.
std::vector<ChunkPtr> random_index() {
  static const char* const kPieces[] = {"report",   "re",  "a",       "annual", "data", "보고서",
                                        "사진",     "İx",  "notepad", "pad",    "x.y",  "(final)",
                                        "my-notes", "a_b", "REPORT",  "Ab",     "zz",   "ㅋ"};
  static const char* const kJoins[] = {"", " ", "_", "-", ".", "(", "  "};
  static const char* const kExts[] = {"", ".pdf", ".txt", ".lnk", ".a", ".re.port"};
  // The fixed seed makes the index the same on every run, so a failing query can be reproduced.
  std::mt19937 rng(20240611);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  auto name = [&] {
    std::string n;
    // pick(4) gives zero to three pieces, so names that are only an extension, or entirely empty,
    // occur.
    for (std::size_t k = 0, parts = pick(4); k < parts; ++k) {
      if (k > 0) n += kJoins[pick(std::size(kJoins))];
      n += kPieces[pick(std::size(kPieces))];
    }
    return n + kExts[pick(std::size(kExts))];
  };
  // The category 200 lies outside the known categories and tests how they are handled.
  const Category cats[] = {category::kApps,   category::kSystem,  category::kDocuments, category::kPdf,
                           category::kImages, category::kFolders, category::kOther,     200};
  std::vector<ChunkPtr> chunks;
  // One large chunk crosses many cuts, a small one adds a second chunk, and an empty chunk checks
  // a chunk with no entries.
  for (std::size_t size : {140000u, 3000u, 0u}) {
    IndexChunkBuilder b;
    while (b.size() < size) {
      const std::string n = name();
      switch (pick(20)) {
        case 0:
          EXPECT_TRUE(b.add_builtin(n, pick(2) ? name() : "", "target.exe", pick(2) ? "icon.exe" : ""));
          break;
        case 1:  // a shortcut shown without its extension
          EXPECT_TRUE(b.add(n, "C:\\s\\" + n + ".lnk", category::kApps, true, false));
          break;
        case 2:  // a label that is not in the path
          EXPECT_TRUE(b.add(n, "C:\\", category::kFolders, true, pick(2) == 0));
          break;
        default:
          EXPECT_TRUE(b.add(n, "C:\\d\\" + n, cats[pick(std::size(cats))], true, false));
      }
    }
    chunks.push_back(b.finish());
  }
  return chunks;
}

// The queries include initials, a blank-only query, reversed and repeated tokens, punctuation and
// upper case.
const char* const kQueries[] = {
    "a",       "re",  "report", "annual report", "report annual", "a a",    "ㅂㄱ", "ㅋ", "ㅅ",      "zzqx",
    "notepad", "pad", ".",      "x.y",           "보고",          "REPORT", "  ",   "e",  "re port", "(final)"};

TEST(RankIndex, SameHitsAsScoringEntryByEntry) {
  const std::vector<ChunkPtr> chunks = random_index();
  Config some_off;
  some_off.categories.pdf = false;
  some_off.categories.apps = false;
  for (const Config& config : {Config{}, some_off}) {
    for (const char* q : kQueries) {
      const std::vector<ScoredEntry> expected = rank_entry_by_entry(q, chunks, config);
      const std::vector<ScoredEntry> ranked = rank_index(q, chunks, config, 1);
      EXPECT_EQ(plain(ranked), plain(expected)) << q;
      // search_index must give the same entries, in the same order, as limit_hits applied to the
      // reference ranking.
      const std::vector<EntryRef> limited = search_index(q, chunks, config, 1);
      const std::vector<EntryRef> from_ranked = limit_hits(expected, chunks, config);
      ASSERT_EQ(limited.size(), from_ranked.size()) << q;
      for (std::size_t k = 0; k < limited.size(); ++k) {
        EXPECT_EQ(limited[k].chunk, from_ranked[k].chunk) << q;
        EXPECT_EQ(limited[k].index, from_ranked[k].index) << q;
      }
    }
  }
}

// Score and name length of the best hits: what decides the order, whichever
// thread found each hit.
std::vector<std::pair<std::int64_t, std::size_t>> best_keys(const std::vector<ScoredEntry>& ranked) {
  std::vector<std::pair<std::int64_t, std::size_t>> out;
  for (std::size_t k = 0; k < std::min<std::size_t>(ranked.size(), 40); ++k) {
    out.emplace_back(ranked[k].score, ranked[k].chunk->name_lower(ranked[k].index).size());
  }
  return out;
}

TEST(RankIndex, SearchesAtOnceOnSeveralThreadsGetTheirOwnAnswers) {
  const std::vector<ChunkPtr> chunks = random_index();
  const Config config;
  const auto expected_a = best_keys(rank_entry_by_entry("pad", chunks, config));
  const auto expected_b = best_keys(rank_entry_by_entry("re", chunks, config));
  // Requiring 40 reference hits keeps the comparison from passing on short or empty lists.
  ASSERT_EQ(expected_a.size(), 40u);
  std::atomic<int> mismatches{0};
  // The other thread searches "re" while this one searches "pad", four rounds each, so state
  // shared between searches would show as a mismatch.
  std::thread other([&] {
    for (int r = 0; r < 4; ++r) mismatches += best_keys(rank_index("re", chunks, config, 5)) != expected_b;
  });
  for (int r = 0; r < 4; ++r) mismatches += best_keys(rank_index("pad", chunks, config, 3)) != expected_a;
  other.join();
  EXPECT_EQ(mismatches.load(), 0);
}

TEST(ScoringPool, EveryLaneRunsOnceAndTheCallWaitsForAll) {
  ScoringPool pool;
  // The lane counts rise and fall, so the pool is reused for both wider and narrower jobs.
  for (std::size_t lanes : {1u, 4u, 2u, 7u, 3u}) {
    std::vector<std::atomic<int>> runs(lanes);
    auto body = [&](std::size_t lane) {
      // Odd lanes sleep a millisecond so lanes finish at different times; checking the counts
      // right after run returns shows that it waited.
      std::this_thread::sleep_for(std::chrono::milliseconds(lane % 2));
      ++runs[lane];
    };
    pool.run(lanes, body);
    for (std::size_t l = 0; l < lanes; ++l) EXPECT_EQ(runs[l].load(), 1) << lanes << " lanes, lane " << l;
  }
  // After the widest job of 7 lanes the pool reports 6 helpers, and the narrower jobs that follow
  // neither add nor drop any.
  EXPECT_EQ(pool.helpers(), 6u);  // kept, never more than the widest job needed
}

}  // namespace
}  // namespace virtak
