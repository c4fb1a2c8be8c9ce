#include "search/fuzzy.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "base/unicode.h"

namespace virtak {
namespace {

constexpr std::int64_t kMatch = 16;
constexpr std::int64_t kGapStart = 3;
constexpr std::int64_t kGapExtend = 1;
constexpr std::int64_t kBonusHead = 8;         // start of the choice, after a hard separator
constexpr std::int64_t kBonusBreak = 7;        // after a soft separator
constexpr std::int64_t kBonusCamel = 6;        // lower case or digit, then upper case
constexpr std::int64_t kBonusConsecutive = 4;  // right after the previous matched character
constexpr std::int64_t kFirstCharMultiplier = 2;
constexpr std::int64_t kCaseMismatch = 2;
// Far enough from the real scores that adding or subtracting a few costs
// never overflows nor comes near them.
constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::min() / 4;

char32_t fold(char32_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }
bool same(char32_t p, char32_t c) { return p == c || fold(p) == fold(c); }

bool is_ascii_upper(char32_t c) { return c >= 'A' && c <= 'Z'; }
bool is_ascii_lower_or_digit(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Hard separators end a word the way a blank does: every Unicode blank, the
// path separators, the bar and the brackets.
bool is_hard_separator(char32_t c) {
  switch (c) {
    case '/':
    case '\\':
    case '|':
    case '(':
    case ')':
    case '[':
    case ']':
    case '{':
    case '}':
      return true;
    default:
      return is_white_space(c);
  }
}

// Soft separators join parts of one name (my-notes, file.txt, a_b, x:y):
// every other ASCII punctuation character.
bool is_soft_separator(char32_t c) {
  return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E);
}

std::int64_t position_bonus(const std::vector<char32_t>& s, std::size_t j) {
  if (j == 0) return kBonusHead;
  const char32_t prev = s[j - 1];
  if (is_hard_separator(prev)) return kBonusHead;
  if (is_soft_separator(prev)) return kBonusBreak;
  if (is_ascii_lower_or_digit(prev) && is_ascii_upper(s[j])) return kBonusCamel;
  return 0;
}

}  // namespace

std::optional<std::int64_t> FuzzyMatcher::score(std::string_view pattern, std::string_view choice) {
  std::size_t pos = 0;
  char32_t cp = 0;
  if (pattern != pattern_text_) {
    pattern_text_.assign(pattern);
    pattern_.clear();
    while (next_code_point(pattern, pos, cp)) pattern_.push_back(cp);
    if (first_.size() < pattern_.size()) {
      first_.resize(pattern_.size());
      last_.resize(pattern_.size());
    }
  }
  const std::size_t n = pattern_.size();
  if (n == 0) return 0;

  // Decode the choice and, in the same pass, match the pattern greedily:
  // a non-subsequence stops here, and the earliest positions bound the DP.
  choice_.clear();
  std::size_t k = 0;
  pos = 0;
  while (next_code_point(choice, pos, cp)) {
    if (k < n && same(pattern_[k], cp)) first_[k++] = choice_.size();
    choice_.push_back(cp);
  }
  if (k < n) return std::nullopt;
  const std::size_t m = choice_.size();
  for (std::size_t j = m; k > 0 && j-- > 0;) {
    if (same(pattern_[k - 1], choice_[j])) last_[--k] = j;
  }

  for (int r = 0; r < 2; ++r) {
    if (match_[r].size() < m) {
      match_[r].resize(m);
      gap_[r].resize(m);
    }
  }
  std::int64_t* prev_match = match_[0].data();
  std::int64_t* prev_gap = gap_[0].data();
  std::int64_t* cur_match = match_[1].data();
  std::int64_t* cur_gap = gap_[1].data();

  // Character i can only sit between its earliest and latest positions; its
  // gap cells are needed up to just before the latest position of the next
  // one. Row i reads row i-1 only inside the range that row wrote.
  std::int64_t best = kNone;
  for (std::size_t i = 0; i < n; ++i) {
    const char32_t p = pattern_[i];
    const bool last_row = i + 1 == n;
    const std::size_t lo = first_[i];
    const std::size_t hi = last_row ? last_[i] : last_[i + 1] - 1;
    for (std::size_t j = lo; j <= hi; ++j) {
      std::int64_t here = kNone;
      if (same(p, choice_[j])) {
        const std::int64_t bonus = position_bonus(choice_, j);
        std::int64_t v = kMatch + (i == 0 ? bonus * kFirstCharMultiplier : bonus);
        if (p != choice_[j]) v -= kCaseMismatch;
        // j > 0 whenever i > 0: the earliest positions strictly increase.
        here = i == 0 ? v : v + std::max(prev_match[j - 1] + kBonusConsecutive, prev_gap[j - 1]);
      }
      cur_match[j] = here;
      cur_gap[j] = j == lo ? kNone : std::max(cur_match[j - 1] - kGapStart, cur_gap[j - 1] - kGapExtend);
      if (last_row) best = std::max(best, here);  // trailing characters are free
    }
    std::swap(prev_match, cur_match);
    std::swap(prev_gap, cur_gap);
  }
  return best;
}

}  // namespace virtak
