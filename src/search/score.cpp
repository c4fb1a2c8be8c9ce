#include "search/score.h"

#include <algorithm>
#include <unordered_set>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/hangul.h"
#include "base/unicode.h"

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
    case category::kApps:
      return kAppsBonus;
    case category::kSystem:
      return kSystemBonus;
    case category::kFolders:
      return kFoldersBonus;
    default:
      return 0;
  }
}

// What a file-rule entry can score at most, bonus included (folders have
// the largest bonus of those categories): in all, when q_lower does not start
// the name, and when q_lower does not occur as a whole.
constexpr std::int64_t kFileMax = std::max(kFileExact, kFilePrefix + kFileStem) + kFoldersBonus;
constexpr std::int64_t kFileLaterMax = std::max(kFileAfterBreak, kFileInside) + kFoldersBonus;
constexpr std::int64_t kFileAbsentMax = kFileTokensOnly + kFoldersBonus;
constexpr std::int64_t kInitialsMax = kInitialsAtStart + kAppsBonus;
constexpr std::int64_t kInitialsLaterMax = kInitialsLater + kAppsBonus;

// Byte comparisons written out: the texts are short, and a library call per
// entry costs more than the comparison (and more still on Windows).
inline bool same_bytes(const char* a, const char* b, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) {
    if (a[k] != b[k]) return false;
  }
  return true;
}

inline bool starts_with(const char* s, std::size_t n, std::string_view q) {
  return n >= q.size() && (q.empty() || (s[0] == q[0] && same_bytes(s + 1, q.data() + 1, q.size() - 1)));
}

// First offset of q in the n bytes at s, or npos.
inline std::size_t find_in(const char* s, std::size_t n, std::string_view q) {
  const std::size_t qn = q.size();
  if (qn == 0) return 0;
  if (qn > n) return std::string_view::npos;
  const char c0 = q[0];
  for (std::size_t j = 0, last = n - qn; j <= last; ++j) {
    if (s[j] == c0 && same_bytes(s + j + 1, q.data() + 1, qn - 1)) return j;
  }
  return std::string_view::npos;
}

// First occurrence of q (not empty) that starts in [p, end - q.size()], or
// null. Sixteen start positions at a time are tested on their first and last
// byte before the bytes between are compared.
const char* next_occurrence(const char* p, const char* end, std::string_view q) {
  const std::size_t qn = q.size();
  if (static_cast<std::size_t>(end - p) < qn) return nullptr;
  const char* const last_start = end - qn;
  const char first = q[0], last = q[qn - 1];
#if defined(__SSE2__)
  const __m128i vfirst = _mm_set1_epi8(first), vlast = _mm_set1_epi8(last);
  for (; last_start - p >= 15; p += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i z = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + qn - 1));
    auto bits =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, vfirst), _mm_cmpeq_epi8(z, vlast))));
    while (bits != 0) {
      const char* at = p + __builtin_ctz(bits);
      if (qn <= 2 || same_bytes(at + 1, q.data() + 1, qn - 2)) return at;
      bits &= bits - 1;
    }
  }
#endif
  for (; p <= last_start; ++p) {
    if (p[0] == first && p[qn - 1] == last && (qn <= 2 || same_bytes(p + 1, q.data() + 1, qn - 2))) return p;
  }
  return nullptr;
}

// The file rule given the first offset of q_lower in the name.
inline std::int64_t file_points(std::string_view name, std::string_view q, std::size_t at) {
  std::int64_t points = 0;
  switch (place_at(name, q, at)) {
    case Place::Exact:
      return kFileExact;  // no text before a '.' can equal the whole name
    case Place::Prefix:
      points = kFilePrefix;
      break;
    case Place::AfterBreak:
      return kFileAfterBreak;
    case Place::Inside:
      return kFileInside;
    case Place::Absent:
      return kFileTokensOnly;
  }
  // The text before the last '.' equals q_lower: q_lower starts the name and
  // that '.' follows it.
  if (name[q.size()] == '.' && name.find('.', q.size() + 1) == std::string_view::npos) points += kFileStem;
  return points;
}

}  // namespace

HitFloors open_floors(const Categories& categories) {
  HitFloors floors{};
  for (std::size_t c = 0; c < floors.size(); ++c) {
    floors[c] = categories.get(c) ? std::numeric_limits<std::int64_t>::min() : kNoHit;
  }
  return floors;
}

QueryPlan::QueryPlan(std::string_view query)
    : q_lower_(to_lower(query)), initials_mode_(has_compatibility_consonant(query)) {
  // Every token is only tested for occurring in the name, so a repeat
  // changes no score; a pasted wall of one word would multiply the work.
  std::unordered_set<std::string_view> seen;
  for (std::string_view t : split_white_space(q_lower_)) {
    if (seen.insert(t).second) tokens_.push_back(t);
  }
  one_word_ = tokens_.size() == 1 && tokens_[0].size() == q_lower_.size();
  for (std::string_view t : tokens_) {
    if (t.size() > longest_token_.size()) longest_token_ = t;
  }
}

void score_run(const IndexChunk& chunk, std::size_t begin, std::size_t end, const QueryPlan& q,
               const HitFloors& floors, FuzzyMatcher& m, std::vector<ScoredEntry>& hits) {
  const std::string_view ql = q.q_lower_;
  const char* const text = chunk.lower_text();
  const std::uint32_t* const off = chunk.lower_offsets();
  const Category* const cats = chunk.categories();
  auto push = [&](std::size_t i, std::int64_t score) {
    if (score >= floors[cats[i]]) hits.push_back({score, &chunk, static_cast<std::uint32_t>(i), cats[i]});
  };
  auto penalty = [&](std::size_t i) { return static_cast<std::int64_t>((off[i + 1] - off[i]) / 4); };

  if (q.initials_mode_) {
    // Only entries with initials can match, whatever their category.
    const std::vector<std::uint32_t>& slots = chunk.initial_slots();
    const std::uint32_t* const ioff = chunk.initials_offsets();
    const char* const itext = chunk.initials_text();
    auto k = static_cast<std::size_t>(std::lower_bound(slots.begin(), slots.end(), begin) - slots.begin());
    for (; k < slots.size() && slots[k] < end; ++k) {
      const std::size_t i = slots[k];
      const std::int64_t floor = floors[cats[i]];
      if (floor > kInitialsMax) continue;
      const char* s = itext + ioff[k];
      const std::size_t n = ioff[k + 1] - ioff[k];
      std::int64_t points;
      if (floor > kInitialsLaterMax) {
        if (!starts_with(s, n, ql)) continue;
        points = kInitialsAtStart;
      } else {
        const std::size_t at = find_in(s, n, ql);
        if (at == std::string_view::npos) continue;
        points = at == 0 ? kInitialsAtStart : kInitialsLater;
      }
      push(i, points + category_bonus(cats[i]) - penalty(i));
    }
    return;
  }

  // The floors of the categories the chunk holds decide how much of the
  // file rule can still matter (applications and built-in entries take
  // another rule).
  std::int64_t lowest = kNoHit, highest = std::numeric_limits<std::int64_t>::min();
  for (std::size_t c = category::kSystem + 1; c < kCategoryCount; ++c) {
    const std::int64_t f = floors[c];
    if (f == kNoHit || !chunk.holds_category(static_cast<Category>(c))) continue;
    lowest = std::min(lowest, f);
    highest = std::max(highest, f);
  }

  // Files, folders and drive roots, entries [from, to) (none of them an
  // application or a built-in entry).
  auto file_hit = [&](std::size_t i, std::size_t at) {
    const Category c = cats[i];
    const std::string_view name(text + off[i], off[i + 1] - off[i]);
    push(i, file_points(name, ql, at) + category_bonus(c) - static_cast<std::int64_t>(name.size() / 4));
  };
  // For a name that holds every token: the first offset of q_lower in it
  // (npos when only the tokens occur).
  auto file_match = [&](const char* s, std::size_t n) -> std::optional<std::size_t> {
    const std::size_t at = find_in(s, n, ql);
    if (at != std::string_view::npos) return at;
    if (q.one_word_) return std::nullopt;
    for (std::string_view t : q.tokens_) {
      if (find_in(s, n, t) == std::string_view::npos) return std::nullopt;
    }
    return at;
  };
  auto files = [&](std::size_t from, std::size_t to) {
    if (from >= to || lowest > kFileMax) return;
    if (lowest > kFileLaterMax) {
      // Only names that q_lower starts can still count.
      for (std::size_t i = from; i < to; ++i) {
        if (starts_with(text + off[i], off[i + 1] - off[i], ql)) file_hit(i, 0);
      }
      return;
    }
    if (highest > kFileLaterMax) {
      // Some categories still take any match, the others only names that
      // q_lower starts: entry by entry.
      for (std::size_t i = from; i < to; ++i) {
        const std::int64_t floor = floors[cats[i]];
        if (floor > kFileMax) continue;
        const char* s = text + off[i];
        const std::size_t n = off[i + 1] - off[i];
        if (starts_with(s, n, ql)) {
          file_hit(i, 0);
        } else if (floor <= kFileLaterMax) {
          if (const std::optional<std::size_t> at = file_match(s, n)) file_hit(i, *at);
        }
      }
      return;
    }
    if (q.tokens_.empty() && lowest <= kFileAbsentMax) {
      // A query of blanks only: every name matches, as tokens-only at least.
      for (std::size_t i = from; i < to; ++i) file_hit(i, find_in(text + off[i], off[i + 1] - off[i], ql));
      return;
    }
    // One pass over the run's names, which lie back to back: every match
    // holds the anchor, the whole query when nothing less can count, else
    // its longest token (each token must occur).
    const bool whole = q.one_word_ || lowest > kFileAbsentMax;
    const std::string_view anchor = whole ? ql : q.longest_token_;
    const char* const end = text + off[to];
    const char* p = text + off[from];
    std::size_t i = from;
    while (const char* hit = next_occurrence(p, end, anchor)) {
      const auto pos = static_cast<std::uint32_t>(hit - text);
      // The entry the occurrence starts in: usually near, at times far.
      if (off[i + 1] <= pos) {
        std::size_t steps = 0;
        while (off[i + 1] <= pos && ++steps < 8) ++i;
        if (off[i + 1] <= pos) i = static_cast<std::size_t>(std::upper_bound(off + i + 1, off + to, pos) - off) - 1;
      }
      const std::uint32_t entry_end = off[i + 1];
      if (pos + anchor.size() > entry_end) {  // runs into the next name
        p = hit + 1;
        continue;
      }
      if (whole) {
        file_hit(i, pos - off[i]);
      } else {
        const char* s = text + off[i];
        const std::size_t n = entry_end - off[i];
        bool all = true;
        for (std::string_view t : q.tokens_) {
          if (t.data() != anchor.data() && find_in(s, n, t) == std::string_view::npos) {
            all = false;
            break;
          }
        }
        if (all) file_hit(i, find_in(s, n, ql));
      }
      if (++i >= to) break;
      p = text + off[i];
    }
  };

  // Applications and built-in entries take the fuzzy rule; they are few, and
  // the files between them are scanned in runs, keeping entry order.
  const std::vector<std::uint32_t>& fuzzy = chunk.fuzzy_slots();
  std::size_t from = begin;
  for (auto it = std::lower_bound(fuzzy.begin(), fuzzy.end(), begin); it != fuzzy.end() && *it < end; ++it) {
    const std::size_t i = *it;
    files(from, i);
    from = i + 1;
    if (floors[cats[i]] == kNoHit) continue;
    if (const std::optional<std::int64_t> s = score_entry(chunk, i, ql, q.tokens_, false, m)) push(i, *s);
  }
  files(from, end);
}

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
      case Place::Exact:
        score = kFileExact;
        break;
      case Place::Prefix:
        score = kFilePrefix;
        break;
      case Place::AfterBreak:
        score = kFileAfterBreak;
        break;
      case Place::Inside:
        score = kFileInside;
        break;
      case Place::Absent:
        score = kFileTokensOnly;
        break;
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
      case Place::Exact:
        score += kFuzzyExact;
        break;
      case Place::Prefix:
        score += kFuzzyPrefix;
        break;
      case Place::AfterBreak:
        score += kFuzzyAfterBreak;
        break;
      case Place::Inside:
        score += kFuzzyInside;
        break;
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
