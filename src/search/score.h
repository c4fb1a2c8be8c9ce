#pragma once
// Scoring of one index entry against a query, and the orders of the hits.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "search/fuzzy.h"
#include "search/index.h"

namespace virtak {

struct ScoredEntry {
  std::int64_t score = 0;
  const IndexChunk* chunk = nullptr;
  std::uint32_t index = 0;
};

// q_lower: the lower-case trimmed query; tokens: its white-space separated
// pieces; initials_mode: the query holds a Hangul compatibility consonant.
// Works on the stored texts of the entry; only the matcher's scratch grows.
std::optional<std::int64_t> score_entry(const IndexChunk& chunk, std::size_t i, std::string_view q_lower,
                                        const std::vector<std::string_view>& tokens, bool initials_mode,
                                        FuzzyMatcher& m);

// Whether some piece of haystack, split at each U+0020 (empty pieces
// included), begins with needle.
bool word_prefix_match(std::string_view needle, std::string_view haystack);

// Higher score first; on equal scores the shorter lower-case name.
bool result_order(const ScoredEntry& a, const ScoredEntry& b);
// Higher score first, nothing else.
bool score_order(const ScoredEntry& a, const ScoredEntry& b);

}  // namespace virtak
