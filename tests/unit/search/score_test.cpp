#include "search/score.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/hangul.h"
#include "base/unicode.h"
#include "core/config.h"
#include "search/fuzzy.h"
#include "search/index.h"
#include "search/search.h"

namespace virtak {
namespace {

using Score = std::optional<std::int64_t>;

TEST(FuzzyMatcher, ScoresByHand) {
  struct Case {
    const char* pattern;
    const char* choice;
    Score expected;
  } cases[] = {
      {"ab", "ab", 52},       // 16+2*8, then 16+4 consecutive
      {"ab", "a-b", 52},      // gap 3, soft separator 7
      {"ab", "axb", 45},      // gap of one: 3
      {"ab", "axxb", 44},     // and one more: 1
      {"fb", "foo bar", 51},  // gap 3+1+1, word start 8
      {"ab", "a ab", 52},     // the consecutive alignment beats the first one
      {"aa", "aaa", 52},
      {"a b", "a b", 80},  // word start and consecutive add up
      {"b", "a/b", 32},    // hard separator, first-character bonus doubled
      {"b", "a(b", 32},
      {"b", "a_b", 30},
      {"b", "ab", 16},
      {"b", "aB", 26},  // camel case 2*6, case mismatch 2
      {"ab", "Ab", 50},
      {"fb", "fooBar", 48},
      {"모장", "메모장", 36},  // code points, not bytes
      {"ba", "ab", std::nullopt},
      {"abc", "ab", std::nullopt},
      {"a", "", std::nullopt},
      {"", "abc", 0},
  };
  FuzzyMatcher m;
  for (const Case& c : cases) EXPECT_EQ(m.score(c.pattern, c.choice), c.expected) << c.pattern << " / " << c.choice;
}

TEST(FuzzyMatcher, LongTextHasNoLimit) {
  FuzzyMatcher m;
  const std::string choice = "a" + std::string(100000, 'x') + "b";
  EXPECT_EQ(m.score("ab", choice), 32 - (3 + 99999) + 16);
  EXPECT_EQ(m.score("xb", choice), 16 + 20);  // the last x, right before b
}

// Every alignment tried one by one, with the separator classes of the
// alphabet below.
std::int64_t bonus_at(const std::string& s, std::size_t j) {
  if (j == 0 || s[j - 1] == ' ' || s[j - 1] == '/') return 8;
  if (s[j - 1] == '-') return 7;
  if (s[j - 1] >= 'a' && s[j - 1] <= 'z' && s[j] >= 'A' && s[j] <= 'Z') return 6;
  return 0;
}

void enumerate(const std::string& p, const std::string& c, std::size_t i, std::size_t from, long prev, std::int64_t acc,
               Score& best) {
  if (i == p.size()) {
    if (!best || acc > *best) best = acc;
    return;
  }
  for (std::size_t j = from; j < c.size(); ++j) {
    const bool exact = p[i] == c[j];
    if (!exact && std::tolower(p[i]) != std::tolower(c[j])) continue;
    std::int64_t v = 16 + bonus_at(c, j) * (i == 0 ? 2 : 1) - (exact ? 0 : 2);
    if (i > 0) {
      const long gap = static_cast<long>(j) - prev - 1;
      v += gap == 0 ? 4 : -(3 + (gap - 1));
    }
    enumerate(p, c, i + 1, j + 1, static_cast<long>(j), acc + v, best);
  }
}

TEST(FuzzyMatcher, BestAlignmentAndScratchReuse) {
  std::mt19937 rng(12345);
  const char alphabet[] = "aabbAB -/x";
  auto random_text = [&](std::size_t max_len) {
    std::string s(rng() % (max_len + 1), ' ');
    for (char& ch : s) ch = alphabet[rng() % (sizeof(alphabet) - 1)];
    return s;
  };
  FuzzyMatcher shared;
  int matched = 0;
  for (int round = 0; round < 3000; ++round) {
    const std::string p = random_text(4);
    const std::string c = random_text(round % 7 == 0 ? 14 : 9);
    Score expected = p.empty() ? Score(0) : std::nullopt;
    if (!p.empty()) enumerate(p, c, 0, 0, -1, 0, expected);
    FuzzyMatcher fresh;
    ASSERT_EQ(fresh.score(p, c), expected) << '"' << p << "\" / \"" << c << '"';
    ASSERT_EQ(shared.score(p, c), expected) << '"' << p << "\" / \"" << c << '"';
    matched += expected.has_value();
  }
  EXPECT_GT(matched, 500);  // the cases are not mostly rejections
}

struct Entry {
  const char* name;
  Category cat;
  const char* keywords;  // set: a built-in entry
};

ChunkPtr one_entry(const Entry& e) {
  IndexChunkBuilder b;
  if (e.keywords) {
    EXPECT_TRUE(b.add_builtin(e.name, e.keywords, "target.exe", ""));
  } else {
    EXPECT_TRUE(b.add(e.name, std::string("C:\\dir\\") + e.name, e.cat, true, false));
  }
  return b.finish();
}

// The score the search gives entry `i` of the chunk for the query; none
// when it is not a hit.
Score score_query(const ChunkPtr& chunk, std::size_t i, std::string_view query) {
  for (const ScoredEntry& hit : rank_index(query, {chunk}, Config{}, 1)) {
    if (hit.index == i) return hit.score;
  }
  return std::nullopt;
}

TEST(ScoreEntry, Rules) {
  const Entry pdf{"report.pdf", category::kPdf, nullptr};
  const Entry sheet{"annual_report_2023.xlsx", category::kSpreadsheets, nullptr};
  const Entry folder{"report", category::kFolders, nullptr};
  const Entry notes{"my-notes.txt", category::kDocuments, nullptr};
  const Entry final_pdf{"report (final).pdf", category::kPdf, nullptr};
  const Entry hangul_sheet{"보고서.xlsx", category::kSpreadsheets, nullptr};
  const Entry kakao{"카카오톡", category::kApps, nullptr};
  const Entry jamo_file{"ㅋㅋㅇ.txt", category::kOther, nullptr};
  const Entry notepad_app{"notepad", category::kApps, nullptr};
  const Entry vscode{"visual studio code", category::kApps, nullptr};
  const Entry control{"제어판", category::kSystem, "control panel"};
  const Entry notepad_builtin{"notepad", category::kSystem, "note editor"};
  const Entry spread_out{"pxaxnxexl", category::kSystem, "panel"};
  struct Case {
    Entry entry;
    const char* query;
    Score expected;
  } cases[] = {
      {pdf, "report", 550 + 600 - 2},
      {pdf, "report.pdf", 1000 - 2},
      {pdf, "port", 250 - 2},
      {pdf, "pdf", 360 - 2},
      {pdf, "pdf report", 100 - 2},  // tokens in any order
      {pdf, "report xls", std::nullopt},
      {sheet, "annual report", 100 - 5},
      {sheet, "report annual", 100 - 5},
      {sheet, "annual budget", std::nullopt},
      {sheet, "report", 360 - 5},
      {folder, "report", 1000 + 20 - 1},
      {notes, "my-notes", 550 + 600 - 3},
      {notes, "notes", 360 - 3},
      {final_pdf, "final", 360 - 4},
      {final_pdf, "inal", 250 - 4},
      {hangul_sheet, "보고서", 550 + 600 - 3},
      {hangul_sheet, "ㅂㄱㅅ", 600 - 3},  // initials apply to files too
      {kakao, "ㅋㅋㅇ", 600 + 160 - 3},
      {kakao, "ㅋㅇ", 300 + 160 - 3},
      {kakao, "ㅋ톡", std::nullopt},  // initials mode, not in the key
      {kakao, "카카오", 72 + 500 + 160 - 3},
      {jamo_file, "ㅋㅋㅇ", std::nullopt},  // no syllable, no initials
      {notepad_app, "notepad", 152 + 1000 + 160 - 1},
      {notepad_app, "ntp", 58 + 160 - 1},
      {notepad_app, "pad", 56 + 230 + 160 - 1},
      {notepad_app, "xyz", std::nullopt},
      {vscode, "code", 92 + 330 + 160 - 4},
      {control, "panel", (112 - 20) + 400 + 140 - 2},
      {control, "trol", (76 - 20) + 140 - 2},  // not a word start
      {control, "xyz", std::nullopt},
      {notepad_builtin, "note", 92 + 500 + 140 - 1},  // the name beats keywords - 20
      {notepad_builtin, "edit", (92 - 20) + 400 + 140 - 1},
      {spread_out, "panel", (112 - 20) + 400 + 140 - 2},  // keywords - 20 beat the name (84)
  };
  for (const Case& c : cases) {
    EXPECT_EQ(score_query(one_entry(c.entry), 0, c.query), c.expected) << c.entry.name << " / " << c.query;
  }
}

// Each token is only tested for occurring in the name, so a repeated one
// counts once: the search scores as the rule does with every repeat, and
// keeps each token once.
TEST(ScoreEntry, RepeatedTokensCountOnce) {
  std::string pasted;
  for (int i = 0; i < 10000; ++i) pasted += "e ";
  pasted.pop_back();
  const struct {
    Entry entry;
    std::string query;
    Score expected;
    std::size_t tokens;
  } cases[] = {
      {{"report.pdf", category::kPdf, nullptr}, "pdf report pdf", 100 - 2, 2},
      {{"report.pdf", category::kPdf, nullptr}, "report report", 100 - 2, 1},  // one "report" in the name is enough
      {{"report.pdf", category::kPdf, nullptr}, "REPORT report", 100 - 2, 1},  // the same once lower-cased
      {{"annual_report_2023.xlsx", category::kSpreadsheets, nullptr}, "annual budget annual", std::nullopt, 2},
      {{"e.txt", category::kOther, nullptr}, pasted, 100 - 1, 1},
      {{"notepad", category::kApps, nullptr}, "notepad notepad", std::nullopt, 1},  // one fuzzy pattern
      {{"카카오톡", category::kApps, nullptr}, "ㅋ ㅋ", std::nullopt, 1},           // initials take the whole query
  };
  FuzzyMatcher m;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query.substr(0, 40));
    const ChunkPtr chunk = one_entry(c.entry);
    const std::string q_lower = to_lower(c.query);
    EXPECT_EQ(score_entry(*chunk, 0, q_lower, split_white_space(q_lower), has_compatibility_consonant(c.query), m),
              c.expected);
    EXPECT_EQ(score_query(chunk, 0, c.query), c.expected);
    EXPECT_EQ(QueryPlan(c.query).tokens().size(), c.tokens);
  }
}

TEST(ScoreEntry, KeywordsOnly) {
  ChunkPtr chunk = one_entry({"메모장", category::kSystem, "notepad"});
  FuzzyMatcher m;
  const Score k = m.score("notepad", "notepad");
  ASSERT_TRUE(k);
  EXPECT_FALSE(m.score("notepad", "메모장"));
  EXPECT_EQ(score_query(chunk, 0, "notepad"), *k - 20 + 400 + 140 - 2);
}

TEST(WordPrefixMatch, Table) {
  struct Case {
    const char* needle;
    const char* haystack;
    bool expected;
  } cases[] = {
      {"note", "my notes", true},
      {"otes", "my notes", false},
      {"b", "a  b", true},
      {"a b", "a b", false},  // pieces never hold a blank
      {"", "", true},         // the one empty piece
      {"x", "", false},
      {"b", "a\tb", false},  // only U+0020 splits
  };
  for (const Case& c : cases) EXPECT_EQ(word_prefix_match(c.needle, c.haystack), c.expected) << c.needle;
}

TEST(ScoreOrders, EqualScoresPutTheShorterNameFirst) {
  IndexChunkBuilder b;
  ASSERT_TRUE(b.add("ab.docx", "C:\\ab.docx", category::kDocuments, true, false));
  ASSERT_TRUE(b.add("ab.txt", "C:\\ab.txt", category::kDocuments, true, false));
  ASSERT_TRUE(b.add("ab", "C:\\ab", category::kFolders, true, false));
  ChunkPtr chunk = b.finish();
  std::vector<ScoredEntry> hits;
  for (std::uint32_t i = 0; i < chunk->size(); ++i) {
    const Score s = score_query(chunk, i, "ab");
    ASSERT_TRUE(s);
    hits.push_back({*s, chunk.get(), i});
  }
  ASSERT_EQ(hits[0].score, hits[1].score);  // 550 + 600 - 1 both
  EXPECT_FALSE(score_order(hits[0], hits[1]));
  EXPECT_FALSE(score_order(hits[1], hits[0]));
  std::stable_sort(hits.begin(), hits.end(), result_order);
  EXPECT_EQ(chunk->name_lower(hits[0].index), "ab.txt");
  EXPECT_EQ(chunk->name_lower(hits[1].index), "ab.docx");
  EXPECT_EQ(chunk->name_lower(hits[2].index), "ab");  // 1000 + 20
  EXPECT_TRUE(score_order(hits[0], hits[2]));
}

}  // namespace
}  // namespace virtak
