/*
 * Turns text typed into a number field into a value within [min, max]. The old value is kept when
 * the text is blank, is a lone sign, or contains any character other than a digit.
 */
#include "ui/settings/typed_number.h"

#include <algorithm>
#include <limits>

namespace virtak {

std::uint64_t typed_number(std::string_view typed, std::uint64_t value, std::uint64_t min, std::uint64_t max) {
  const std::size_t first = typed.find_first_not_of(' ');
  if (first == std::string_view::npos) return value;
  typed = typed.substr(first, typed.find_last_not_of(' ') - first + 1);
  const bool negative = typed.front() == '-';
  if (typed.front() == '-' || typed.front() == '+') typed.remove_prefix(1);
  if (typed.empty()) return value;
  // Past the largest number it is simply a very large one.
  std::uint64_t n = 0;
  for (char c : typed) {
    if (c < '0' || c > '9') return value;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Digits past the uint64 maximum saturate there, and the clamp then gives max.
    n = n > (std::numeric_limits<std::uint64_t>::max() - digit) / 10 ? std::numeric_limits<std::uint64_t>::max()
                                                                     : n * 10 + digit;
  }
  // Any negative number gives min; "-0" counts as 0.
  if (negative && n != 0) return min;
  // Retyping the current value keeps it, even when it lies outside the range.
  if (n == value) return value;
  return std::clamp(n, min, max);
}

}  // namespace virtak
