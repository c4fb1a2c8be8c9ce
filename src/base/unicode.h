#pragma once
// Unicode helpers shared by every subsystem. Texts are UTF-8 inside the
// program (paths the walk reads are WTF-8, below); UTF-16 only at the
// Windows boundary.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace virtak {

// Replacement character used wherever input cannot be decoded.
inline constexpr char32_t kReplacementChar = 0xFFFD;

bool is_valid_utf8(std::string_view s);

// Decodes the code point at `pos` and advances `pos` past it. Returns false at
// the end of `s`. A malformed sequence yields U+FFFD and advances by one byte.
bool next_code_point(std::string_view s, std::size_t& pos, char32_t& cp);

// Surrogates and values above U+10FFFF are written as U+FFFD.
void append_utf8(std::string& out, char32_t cp);

// Bytes as UTF-8, every malformed byte replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// Unpaired surrogates become U+FFFD.
std::string utf16_to_utf8_lossy(std::u16string_view s);
// None when `s` holds an unpaired surrogate (not valid Unicode).
std::optional<std::string> utf16_to_utf8(std::u16string_view s);
// Malformed UTF-8 becomes U+FFFD.
std::u16string utf8_to_utf16(std::string_view s);
// Names and paths exactly as Windows spells them. A Windows name is UTF-16
// that need not be valid Unicode; written as WTF-8 (an unpaired surrogate
// becomes its own three-byte sequence, everything else plain UTF-8) it stays
// exact, and a path that is valid Unicode is its ordinary UTF-8 text.
std::string utf16_to_wtf8(std::u16string_view s);
// The exact UTF-16 back; any other malformed byte becomes U+FFFD.
std::u16string wtf8_to_utf16(std::string_view s);
// Such a path as text to show or match: each unpaired surrogate becomes one
// U+FFFD, as utf16_to_utf8_lossy gives it.
std::string wtf8_to_utf8_lossy(std::string_view s);
// The text in a block of `units` UTF-16 units that another program filled:
// up to its first zero unit, or the whole block when it holds none.
std::u16string_view utf16_in_block(const char16_t* block, std::size_t units);

// Unicode version the built-in tables were generated from, e.g. "15.0.0".
std::string_view unicode_version();

// Character properties of the Unicode Character Database.
bool is_white_space(char32_t cp);  // White_Space
bool is_alphabetic(char32_t cp);   // Alphabetic
bool is_numeric(char32_t cp);      // General_Category Nd, Nl or No
inline bool is_alphanumeric(char32_t cp) { return is_alphabetic(cp) || is_numeric(cp); }

// Full lower-case mapping (SpecialCasing included, final sigma by context).
// Malformed UTF-8 becomes U+FFFD.
std::string to_lower(std::string_view s);
// ASCII letters only; every other byte unchanged.
std::string ascii_lower(std::string_view s);
// Equal length and equal bytes once ASCII letters are folded.
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b);

// White_Space trim and split.
std::string_view trim(std::string_view s);
std::vector<std::string_view> split_white_space(std::string_view s);

}  // namespace virtak
