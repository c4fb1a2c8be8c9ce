#include "online/normalize_name.h"

#include "base/unicode.h"

namespace virtak {

std::string normalize_name(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  char32_t cp = 0;
  std::string one;
  while (next_code_point(text, pos, cp)) {
    if (is_white_space(cp)) continue;
    // Character by character: the mapping of each one alone, without the
    // context rules of whole words.
    one.clear();
    append_utf8(one, cp);
    out += to_lower(one);
  }
  return out;
}

}  // namespace virtak
