#pragma once
// Hangul facts shared by the index, the search and the online look-ups.
#include <cstddef>
#include <string>
#include <string_view>

namespace virtak {

// A precomposed syllable, U+AC00 to U+D7A3.
inline bool is_hangul_syllable(char32_t c) { return c >= 0xAC00 && c <= 0xD7A3; }
// A compatibility consonant, U+3131 (ㄱ) to U+314E (ㅎ): what users type
// when they search by initials.
inline bool is_compatibility_consonant(char32_t c) { return c >= 0x3131 && c <= 0x314E; }

bool has_hangul_syllable(std::string_view text);
bool has_compatibility_consonant(std::string_view text);
std::size_t count_hangul_syllables(std::string_view text);

// One character per input character: a syllable's initial consonant as a
// compatibility jamo, anything else its first lower-case character.
std::string initial_consonant_key(std::string_view text);

}  // namespace virtak
