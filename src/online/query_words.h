#pragma once
// The words at the end of a query that say what it asks for: a place
// ("… 지도") or a stock quote ("… 주가"). Matched on the bytes at the very end
// of the trimmed query, case-sensitive, no separator needed, in table order.
#include <array>
#include <string_view>

#include "base/unicode.h"

namespace virtak {

inline constexpr std::array<std::string_view, 7> PLACE_SUFFIXES = {"가는길", "가는 길", "지도", "위치",
                                                                   "주소",   "지점",    "근처"};
inline constexpr std::array<std::string_view, 5> STOCK_SUFFIXES = {"주가", "주식", "시세", "종가", "stock"};

struct Stripped {
  std::string_view rest;  // trimmed
  bool stripped = false;
};

// The trimmed text without the first of `words` it ends with, when something
// is left before the word; a text that is only the word stays whole.
template <std::size_t N>
Stripped strip_end_word(std::string_view text, const std::array<std::string_view, N>& words) {
  text = trim(text);
  for (std::string_view w : words) {
    if (!text.ends_with(w)) continue;
    const std::string_view rest = trim(text.substr(0, text.size() - w.size()));
    if (!rest.empty()) return {rest, true};
  }
  return {text, false};
}

}  // namespace virtak
