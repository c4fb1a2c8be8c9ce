#pragma once
// The number typed into a slider's field: it counts only when the field is
// left or Enter is pressed, never keystroke by keystroke (typing 20 would
// otherwise save 2 first, and 25 in a field of 2 to 20 would stay at 2).
#include <cstdint>
#include <string_view>

namespace virtak {

// The value once the field is left with `typed` in it: a whole number
// (spaces around it, a sign and leading zeros allowed) kept inside
// [min, max]; `value` unchanged when the text is no whole number or reads as
// `value` itself (leaving the field untouched never moves a stored value).
std::uint64_t typed_number(std::string_view typed, std::uint64_t value, std::uint64_t min, std::uint64_t max);

}  // namespace virtak
