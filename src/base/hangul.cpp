/*
 * Scans UTF-8 text by code point for Hangul syllables and compatibility consonants, and builds the
 * initials key used for search. Every scan goes through next_code_point, and the three tests share
 * one counting helper.
 */
#include "base/hangul.h"

#include "base/unicode.h"

namespace virtak {

namespace {

constexpr char32_t kInitials[19] = {0x3131, 0x3132, 0x3134, 0x3137, 0x3138, 0x3139, 0x3141, 0x3142, 0x3143, 0x3145,
                                    0x3146, 0x3147, 0x3148, 0x3149, 0x314A, 0x314B, 0x314C, 0x314D, 0x314E};

// With stop_at_first the count is at most 1, so a has_ test ends at the first match instead of
// scanning the whole text.
template <class Pred>
std::size_t count_if_char(std::string_view s, Pred pred, bool stop_at_first) {
  std::size_t pos = 0, n = 0;
  char32_t c = 0;
  while (next_code_point(s, pos, c)) {
    if (pred(c)) {
      ++n;
      if (stop_at_first) break;
    }
  }
  return n;
}

}  // namespace

bool has_hangul_syllable(std::string_view text) { return count_if_char(text, is_hangul_syllable, true) > 0; }

bool has_compatibility_consonant(std::string_view text) {
  return count_if_char(text, is_compatibility_consonant, true) > 0;
}

std::size_t count_hangul_syllables(std::string_view text) { return count_if_char(text, is_hangul_syllable, false); }

std::string initial_consonant_key(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  char32_t c = 0;
  std::string one;
  while (next_code_point(text, pos, c)) {
    if (is_hangul_syllable(c)) {
      // Each initial consonant spans 588 syllables, so U+B098 gives 0x498 = 1176, and 1176 / 588 =
      // 2 picks kInitials[2].
      append_utf8(out, kInitials[(c - 0xAC00) / 588]);
      continue;
    }
    if (c < 0x80) {
      out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
      continue;
    }
    one.clear();
    append_utf8(one, c);
    std::string lower = to_lower(one);
    std::size_t lp = 0;
    char32_t first = c;
    // Only the first code point of the lower-cased form is kept, so the key stays one character
    // per input character.
    next_code_point(lower, lp, first);
    append_utf8(out, first);
  }
  return out;
}

}  // namespace virtak
