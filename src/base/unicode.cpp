/*
 * Converts text between UTF-8, UTF-16 and WTF-8, and answers Unicode property questions (white
 * space, alphabetic, numeric, cased) from generated range tables. All decoding goes through one
 * strict decoder. It accepts only shortest-form scalar values and turns each bad byte into U+FFFD
 * with a one-byte advance. Encoders replace surrogates and values above U+10FFFF, except on the
 * WTF-8 paths that keep surrogates. Lower-casing applies multi-character special mappings and the
 * Final_Sigma context rule. Range tables are binary-searched, so each must be sorted and
 * non-overlapping.
 */
#include "base/unicode.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace virtak {
namespace {

// Both ends are inclusive.
struct CodePointRange {
  char32_t first;
  char32_t last;
};

// Maps first, first + stride, ... last to cp + delta. Stride 2 packs the
// alternating upper/lower pairs of Latin Extended, Cyrillic and friends.
struct LowerRun {
  char32_t first;
  char32_t last;
  // The delta is signed, so a mapping can move down as well as up.
  std::int32_t delta;
  std::uint8_t stride;
};

// A code point that lowers to more than one code point; `length` says how many entries of
// `mapping` are used.
struct SpecialLower {
  char32_t cp;
  std::uint8_t length;
  char32_t mapping[3];
};

#include "base/unicode_tables.inc"

constexpr char32_t kCapitalSigma = 0x03A3;
constexpr char32_t kSmallSigma = 0x03C3;
constexpr char32_t kFinalSigma = 0x03C2;

template <std::size_t N>
bool in_ranges(const CodePointRange (&table)[N], char32_t cp) {
  // First range whose end is not below cp; cp is inside iff it starts early enough.
  const auto* it = std::lower_bound(std::begin(table), std::end(table), cp,
                                    [](const CodePointRange& r, char32_t c) { return r.last < c; });
  // With ranges {10,20} and {30,40}: 25 finds {30,40}, whose start 30 is above 25, so it is
  // outside; 35 is inside; 50 runs off the end.
  return it != std::end(table) && it->first <= cp;
}

bool is_cased(char32_t cp) { return in_ranges(kCased, cp); }
bool is_case_ignorable(char32_t cp) { return in_ranges(kCaseIgnorable, cp); }

bool is_surrogate(char32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

char32_t simple_lower(char32_t cp) {
  const auto* it = std::lower_bound(std::begin(kLowerRuns), std::end(kLowerRuns), cp,
                                    [](const LowerRun& r, char32_t c) { return r.last < c; });
  // For a run 0x100..0x12F with delta 1 and stride 2, 0x102 lowers to 0x103, and 0x103 (odd
  // offset) stays as it is.
  if (it == std::end(kLowerRuns) || it->first > cp || (cp - it->first) % it->stride != 0) {
    return cp;
  }
  return static_cast<char32_t>(static_cast<std::int32_t>(cp) + it->delta);
}

void append_lower(std::string& out, char32_t cp) {
  // The special list is searched linearly and takes priority over the simple runs.
  const auto* special = std::find_if(std::begin(kSpecialLower), std::end(kSpecialLower),
                                     [cp](const SpecialLower& s) { return s.cp == cp; });
  if (special != std::end(kSpecialLower)) {
    for (std::size_t i = 0; i < special->length; ++i) append_utf8(out, special->mapping[i]);
    return;
  }
  append_utf8(out, simple_lower(cp));
}

// Final_Sigma's "after" half: the next character that is not Case_Ignorable
// must not be Cased. A character that is both counts as ignorable, as in ICU
// and Rust.
bool cased_follows(std::string_view s, std::size_t pos) {
  char32_t cp = 0;
  // `pos` is a copy, so the caller's position is unchanged. Reaching the end with nothing but
  // ignorable characters means nothing cased follows.
  while (next_code_point(s, pos, cp)) {
    if (!is_case_ignorable(cp)) return is_cased(cp);
  }
  return false;
}

// UTF-8's encoding of any value up to 0x10FFFF, surrogates included (as
// WTF-8 keeps them).
void append_encoded(std::string& out, char32_t cp) {
  // For example, U+20AC takes the three-byte branch and becomes E2 82 AC.
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// `exact` keeps an unpaired surrogate as its three-byte WTF-8 form.
void append_utf16_as_utf8(std::u16string_view s, std::string& out, bool& had_unpaired, bool exact = false) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char32_t unit = s[i];
    // A high surrogate followed by a low one is combined: D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = U+1F600.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (s[i + 1] - 0xDC00));
      ++i;
    } else if (is_surrogate(unit)) {
      had_unpaired = true;
      if (exact) {
        append_encoded(out, unit);
      } else {
        append_utf8(out, kReplacementChar);
      }
    } else {
      append_utf8(out, unit);
    }
  }
}

void append_utf16(std::u16string& out, char32_t cp) {
  if (cp >= 0x10000) {
    // This is the inverse of the pairing: U+1F600 gives D83D DE00.
    out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
    out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
  } else {
    out += static_cast<char16_t>(cp);
  }
}

// The surrogate written at `pos` as three bytes (ED A0..BF 80..BF), or 0.
char16_t surrogate_at(std::string_view s, std::size_t pos) {
  // Lead ED with a second byte in A0..BF is exactly the surrogate range the strict decoder
  // refuses. ED A0 80 gives 0xD800. No surrogate is zero, so 0 can mean "none".
  if (s.size() - pos < 3 || static_cast<unsigned char>(s[pos]) != 0xED) return 0;
  const auto b1 = static_cast<unsigned char>(s[pos + 1]);
  const auto b2 = static_cast<unsigned char>(s[pos + 2]);
  if (b1 < 0xA0 || b1 > 0xBF || b2 < 0x80 || b2 > 0xBF) return 0;
  return static_cast<char16_t>(0xD000 | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
}

// Decodes one code point at `pos` (which must be inside `s`). Returns false
// for a malformed sequence, leaving U+FFFD and a one-byte advance.
bool decode(std::string_view s, std::size_t& pos, char32_t& cp) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b0 = byte(pos);
  if (b0 < 0x80) {
    cp = b0;
    ++pos;
    return true;
  }
  // Shortest-form encodings of scalar values only: the allowed range of the
  // second byte is what rules out overlongs, surrogates and > U+10FFFF.
  std::size_t length = 0;
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  char32_t value = 0;
  // C0 and C1 are left out because they can only start overlong forms. Continuation bytes and
  // F5..FF as a lead leave length 0, which fails below.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    value = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    value = b0 & 0x0F;
    // After E0, a second byte below A0 would be overlong; after ED, one above 9F would be a
    // surrogate. The F0 and F4 limits rule out overlongs and values above U+10FFFF.
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    value = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  }
  // A sequence cut off by the end of `s` fails here.
  bool ok = length != 0 && s.size() - pos >= length;
  for (std::size_t i = 1; ok && i < length; ++i) {
    const unsigned char b = byte(pos + i);
    ok = i == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xBF);
    value = (value << 6) | (b & 0x3F);
  }
  if (!ok) {
    cp = kReplacementChar;
    // Only one byte is consumed, so the bytes after it are looked at again. E2 82 41 gives U+FFFD,
    // U+FFFD, 'A'.
    ++pos;
    return false;
  }
  cp = value;
  pos += length;
  return true;
}

}  // namespace

std::string_view unicode_version() { return kTablesUnicodeVersion; }

bool next_code_point(std::string_view s, std::size_t& pos, char32_t& cp) {
  if (pos >= s.size()) return false;
  // The decoder's verdict is dropped. A malformed byte still yields true with U+FFFD, so false
  // comes only at the end.
  decode(s, pos, cp);
  return true;
}

bool is_valid_utf8(std::string_view s) {
  std::size_t pos = 0;
  char32_t cp = 0;
  while (pos < s.size()) {
    if (!decode(s, pos, cp)) return false;
  }
  return true;
}

void append_utf8(std::string& out, char32_t cp) {
  // Surrogates and values above U+10FFFF become U+FFFD, so the output is always valid UTF-8.
  append_encoded(out, is_surrogate(cp) || cp > 0x10FFFF ? kReplacementChar : cp);
}

std::string utf8_lossy(std::string_view bytes) {
  // Valid input is copied unchanged, skipping the re-encoding.
  if (is_valid_utf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size());
  std::size_t pos = 0;
  char32_t cp = 0;
  while (next_code_point(bytes, pos, cp)) append_utf8(out, cp);
  return out;
}

std::string utf16_to_utf8_lossy(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  bool had_unpaired = false;
  append_utf16_as_utf8(s, out, had_unpaired);
  return out;
}

std::optional<std::string> utf16_to_utf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  bool had_unpaired = false;
  append_utf16_as_utf8(s, out, had_unpaired);
  // One unpaired surrogate anywhere discards the whole result.
  if (had_unpaired) return std::nullopt;
  return out;
}

std::string utf16_to_wtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  bool had_unpaired = false;
  append_utf16_as_utf8(s, out, had_unpaired, true);
  return out;
}

std::u16string wtf8_to_utf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  std::size_t pos = 0;
  while (pos < s.size()) {
    // A three-byte surrogate goes back as its single UTF-16 unit, reversing utf16_to_wtf8.
    if (const char16_t unit = surrogate_at(s, pos)) {
      out += unit;
      pos += 3;
      continue;
    }
    char32_t cp = 0;
    next_code_point(s, pos, cp);
    // Other bytes decode strictly, and malformed ones become U+FFFD.
    append_utf16(out, cp);
  }
  return out;
}

std::string wtf8_to_utf8_lossy(std::string_view s) {
  if (is_valid_utf8(s)) return std::string(s);
  std::string out;
  out.reserve(s.size());
  std::size_t pos = 0;
  while (pos < s.size()) {
    char32_t cp = kReplacementChar;
    // The three bytes of an encoded surrogate become one U+FFFD, not three.
    if (surrogate_at(s, pos)) {
      pos += 3;
    } else {
      next_code_point(s, pos, cp);
    }
    append_utf8(out, cp);
  }
  return out;
}

std::u16string utf8_to_utf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  std::size_t pos = 0;
  char32_t cp = 0;
  while (next_code_point(s, pos, cp)) {
    append_utf16(out, cp);
  }
  return out;
}

std::u16string_view utf16_in_block(const char16_t* block, std::size_t units) {
  if (block == nullptr) return {};
  // find gives nullptr when there is no terminator within `units`, and then the view covers the
  // whole block.
  const char16_t* end = std::char_traits<char16_t>::find(block, units, u'\0');
  return {block, end != nullptr ? static_cast<std::size_t>(end - block) : units};
}

bool is_white_space(char32_t cp) {
  // ASCII white space is the space and 0x09..0x0D (tab through carriage return).
  if (cp < 0x80) return cp == ' ' || (cp >= 0x09 && cp <= 0x0D);
  return in_ranges(kWhiteSpace, cp);
}

bool is_alphabetic(char32_t cp) {
  // OR-ing 0x20 folds 'A' (0x41) onto 'a' (0x61). '@' (0x40) becomes 0x60, which is outside the
  // range.
  if (cp < 0x80) return (cp | 0x20) >= 'a' && (cp | 0x20) <= 'z';
  return in_ranges(kAlphabetic, cp);
}

bool is_numeric(char32_t cp) {
  if (cp < 0x80) return cp >= '0' && cp <= '9';
  return in_ranges(kNumeric, cp);
}

std::string to_lower(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  // Final_Sigma's "before" half, kept as we go: was the last character that
  // is not Case_Ignorable a Cased one?
  bool cased_before = false;
  std::size_t pos = 0;
  char32_t cp = 0;
  while (pos < s.size()) {
    const auto b = static_cast<unsigned char>(s[pos]);
    if (b < 0x80) {
      // ASCII fast path: letters are the only cased ASCII characters.
      const bool upper = b >= 'A' && b <= 'Z';
      out += static_cast<char>(upper ? b + 0x20 : b);
      // ASCII characters the table marks case-ignorable leave the state untouched; any other
      // character sets it by whether it is a letter.
      if (!is_case_ignorable(b)) cased_before = upper || (b >= 'a' && b <= 'z');
      ++pos;
      continue;
    }
    next_code_point(s, pos, cp);
    if (cp == kCapitalSigma) {
      // In "ΟΔΟΣ", the last Σ follows a cased Ο and nothing cased comes after, so it becomes ς. A
      // lone "Σ" has nothing cased before it and becomes σ.
      append_utf8(out, cased_before && !cased_follows(s, pos) ? kFinalSigma : kSmallSigma);
    } else {
      append_lower(out, cp);
    }
    // The state is taken from the original code point, not its lower-case form.
    if (!is_case_ignorable(cp)) cased_before = is_cased(cp);
  }
  return out;
}

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    // Only A..Z change. Bytes of multi-byte UTF-8 are all at least 0x80, so they pass through
    // untouched.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  }
  return out;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  // Lengths differ means unequal, since ASCII folding never changes a byte count.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string_view trim(std::string_view s) {
  std::size_t begin = s.size();
  std::size_t end = 0;
  std::size_t pos = 0;
  char32_t cp = 0;
  while (pos < s.size()) {
    const std::size_t start = pos;
    next_code_point(s, pos, cp);
    // `begin` ends at the start of the first non-space code point and `end` at the end of the last
    // one: "  ab " gives "ab". Malformed bytes read as U+FFFD, which is not white space, so they
    // are kept.
    if (is_white_space(cp)) continue;
    begin = std::min(begin, start);
    end = pos;
  }
  // All white space: an empty view at the start, still pointing into `s`.
  return begin < end ? s.substr(begin, end - begin) : s.substr(0, 0);
}

std::vector<std::string_view> split_white_space(std::string_view s) {
  std::vector<std::string_view> pieces;
  std::size_t piece_start = std::string_view::npos;
  std::size_t pos = 0;
  char32_t cp = 0;
  while (pos < s.size()) {
    const std::size_t start = pos;
    next_code_point(s, pos, cp);
    // Runs of white space separate pieces and never produce empty ones: " a  b" gives "a" and "b",
    // and an all-space string gives none.
    if (is_white_space(cp)) {
      if (piece_start != std::string_view::npos) {
        pieces.push_back(s.substr(piece_start, start - piece_start));
        piece_start = std::string_view::npos;
      }
    } else if (piece_start == std::string_view::npos) {
      piece_start = start;
    }
  }
  // A piece that runs to the end of `s` is added here.
  if (piece_start != std::string_view::npos) pieces.push_back(s.substr(piece_start));
  return pieces;
}

}  // namespace virtak
