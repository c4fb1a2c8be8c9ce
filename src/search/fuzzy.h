#pragma once
// Fuzzy subsequence scoring: a pattern matches a choice when its characters
// occur in the choice in order; the score rates the best such alignment.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace virtak {

// Not thread-safe: each scoring thread owns one. The scratch buffers grow to
// the longest texts seen and are reused, so a warmed-up matcher does not
// allocate.
class FuzzyMatcher {
 public:
  // Both texts UTF-8, compared by code point (ASCII letters also match their
  // other case, at a small cost). No score unless the whole pattern is a
  // subsequence of the choice; an empty pattern scores 0.
  std::optional<std::int64_t> score(std::string_view pattern, std::string_view choice);

 private:
  // The pattern is fixed for a whole query: decoded once, kept with its text.
  std::string pattern_text_;
  std::vector<char32_t> pattern_;
  std::vector<char32_t> choice_;
  std::vector<std::size_t> first_;      // earliest possible position of each pattern character
  std::vector<std::size_t> last_;       // latest possible position of each pattern character
  std::vector<std::int64_t> match_[2];  // best score ending with this pattern character matched here
  std::vector<std::int64_t> gap_[2];    // ... matched earlier, this choice character in the gap after it
};

}  // namespace virtak
