#include "search/score.h"

#include <algorithm>

namespace virtak {
namespace {

// Rule points. Files and folders are ranked by plain substring tests; the
// fuzzy rule's additions sit on top of the matcher's scale (about 16 per
// matched character plus bonuses).
constexpr std::int64_t kInitialsAtStart = 600, kInitialsLater = 300;
constexpr std::int64_t kFileExact = 1000, kFilePrefix = 550, kFileAfterBreak = 360, kFileInside = 250,
                       kFileTokensOnly = 100, kFileStem = 600;
constexpr std::int64_t kFuzzyExact = 1000, kFuzzyPrefix = 500, kFuzzyAfterBreak = 330, kFuzzyInside = 230,
                       kKeywordWord = 400, kKeywordCost = 20;
constexpr std::int64_t kAppsBonus = 160, kSystemBonus = 140, kFoldersBonus = 20;

// The character before a match, as one byte: these are all ASCII, and no
// byte of a multi-byte UTF-8 sequence is.
bool is_break(char c) { return c == ' ' || c == '(' || c == '-' || c == '.' || c == '_'; }

enum class Place { Exact, Prefix, AfterBreak, Inside, Absent };

// Where q first occurs in name, given that first offset.
Place place_at(std::string_view name, std::string_view q, std::size_t at) {
  if (at == std::string_view::npos) return Place::Absent;
  if (at == 0) return name.size() == q.size() ? Place::Exact : Place::Prefix;
  return is_break(name[at - 1]) ? Place::AfterBreak : Place::Inside;
}

Place find_place(std::string_view name, std::string_view q) { return place_at(name, q, name.find(q)); }

std::int64_t category_bonus(Category c) {
  switch (c) {
    case category::kApps: return kAppsBonus;
    case category::kSystem: return kSystemBonus;
    case category::kFolders: return kFoldersBonus;
    default: return 0;
  }
}

}  // namespace

bool word_prefix_match(std::string_view needle, std::string_view haystack) {
  for (;;) {
    const std::size_t blank = haystack.find(' ');
    if (haystack.substr(0, blank).starts_with(needle)) return true;
    if (blank == std::string_view::npos) return false;
    haystack.remove_prefix(blank + 1);
  }
}

std::optional<std::int64_t> score_entry(const IndexChunk& chunk, std::size_t i, std::string_view q_lower,
                                        const std::vector<std::string_view>& tokens, bool initials_mode,
                                        FuzzyMatcher& m) {
  const std::string_view name = chunk.name_lower(i);
  const Category cat = chunk.category(i);
  std::int64_t score = 0;

  if (initials_mode) {
    const std::optional<std::string_view> initials = chunk.initials(i);
    if (!initials) return std::nullopt;
    const std::size_t at = initials->find(q_lower);
    if (at == std::string_view::npos) return std::nullopt;
    score = at == 0 ? kInitialsAtStart : kInitialsLater;
  } else if (cat != category::kApps && cat != category::kSystem) {
    std::size_t at = std::string_view::npos;
    if (tokens.size() == 1 && tokens[0].size() == q_lower.size()) {
      // One word: its own search is the whole query's.
      at = name.find(q_lower);
      if (at == std::string_view::npos) return std::nullopt;
    } else {
      for (std::string_view t : tokens) {
        if (name.find(t) == std::string_view::npos) return std::nullopt;
      }
      at = name.find(q_lower);
    }
    switch (place_at(name, q_lower, at)) {
      case Place::Exact: score = kFileExact; break;
      case Place::Prefix: score = kFilePrefix; break;
      case Place::AfterBreak: score = kFileAfterBreak; break;
      case Place::Inside: score = kFileInside; break;
      case Place::Absent: score = kFileTokensOnly; break;
    }
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && name.substr(0, dot) == q_lower) score += kFileStem;
  } else {
    const std::optional<std::string_view> keywords = chunk.keywords(i);
    std::optional<std::int64_t> base = m.score(q_lower, name);
    if (keywords) {
      if (const std::optional<std::int64_t> k = m.score(q_lower, *keywords)) {
        base = std::max(base.value_or(*k - kKeywordCost), *k - kKeywordCost);
      }
    }
    if (!base) return std::nullopt;
    score = *base;
    switch (find_place(name, q_lower)) {
      case Place::Exact: score += kFuzzyExact; break;
      case Place::Prefix: score += kFuzzyPrefix; break;
      case Place::AfterBreak: score += kFuzzyAfterBreak; break;
      case Place::Inside: score += kFuzzyInside; break;
      case Place::Absent:
        if (keywords && word_prefix_match(q_lower, *keywords)) score += kKeywordWord;
        break;
    }
  }

  return score + category_bonus(cat) - static_cast<std::int64_t>(name.size() / 4);
}

bool result_order(const ScoredEntry& a, const ScoredEntry& b) {
  if (a.score != b.score) return a.score > b.score;
  return a.chunk->name_lower(a.index).size() < b.chunk->name_lower(b.index).size();
}

bool score_order(const ScoredEntry& a, const ScoredEntry& b) { return a.score > b.score; }

}  // namespace virtak
