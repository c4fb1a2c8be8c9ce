#pragma once
// Scoring of one index entry against a query, and the orders of the hits.
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/fuzzy.h"
#include "search/index.h"

namespace virtak {

struct ScoredEntry {
  std::int64_t score = 0;
  const IndexChunk* chunk = nullptr;
  std::uint32_t index = 0;
  Category category = 0;  // the entry's, at hand for the cuts
};

// q_lower: the lower-case trimmed query; tokens: its white-space separated
// pieces; initials_mode: the query holds a Hangul compatibility consonant.
// Works on the stored texts of the entry; only the matcher's scratch grows.
std::optional<std::int64_t> score_entry(const IndexChunk& chunk, std::size_t i, std::string_view q_lower,
                                        const std::vector<std::string_view>& tokens, bool initials_mode,
                                        FuzzyMatcher& m);

// The lowest score still worth keeping, for every category value an entry
// can carry; kNoHit for a category switched off (or without a switch),
// whose entries are not scored at all.
using HitFloors = std::array<std::int64_t, 256>;
inline constexpr std::int64_t kNoHit = std::numeric_limits<std::int64_t>::max();
// Every hit of a switched-on category.
HitFloors open_floors(const Categories& categories);

// A query as every scoring thread reads it, prepared once per search.
class QueryPlan {
 public:
  // query: the trimmed query, not empty.
  explicit QueryPlan(std::string_view query);
  QueryPlan(const QueryPlan&) = delete;
  QueryPlan& operator=(const QueryPlan&) = delete;

  std::string_view q_lower() const { return q_lower_; }
  const std::vector<std::string_view>& tokens() const { return tokens_; }  // views into q_lower
  bool initials_mode() const { return initials_mode_; }

 private:
  friend void score_run(const IndexChunk&, std::size_t, std::size_t, const QueryPlan&, const HitFloors&,
                        FuzzyMatcher&, std::vector<ScoredEntry>&);
  std::string q_lower_;
  std::vector<std::string_view> tokens_;
  bool initials_mode_ = false;
  bool one_word_ = false;  // one token, the whole query
  std::string_view longest_token_;
};

// Scores the entries [begin, end) of a chunk in entry order and appends every
// match whose score is at least the floor of its category, with the scores
// score_entry gives. Entries that cannot reach their floor are passed over
// without being scored.
void score_run(const IndexChunk& chunk, std::size_t begin, std::size_t end, const QueryPlan& q,
               const HitFloors& floors, FuzzyMatcher& m, std::vector<ScoredEntry>& hits);

// Whether some piece of haystack, split at each U+0020 (empty pieces
// included), begins with needle.
bool word_prefix_match(std::string_view needle, std::string_view haystack);

// Higher score first; on equal scores the shorter lower-case name.
bool result_order(const ScoredEntry& a, const ScoredEntry& b);
// Higher score first, nothing else.
bool score_order(const ScoredEntry& a, const ScoredEntry& b);

}  // namespace virtak
