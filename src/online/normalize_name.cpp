#include "online/normalize_name.h"

#include "base/unicode.h"

namespace virtak {

std::string normalize_name(std::string_view text) {
  std::string out;
  std::string one;
  std::size_t pos = 0;
  char32_t cp = 0;
  while (next_code_point(text, pos, cp)) {
    if (is_white_space(cp)) continue;
    if (cp < 0x80) {
      out += static_cast<char>(cp >= 'A' && cp <= 'Z' ? cp + ('a' - 'A') : cp);
      continue;
    }
    // Each character alone, so that no neighbour changes its mapping.
    one.clear();
    append_utf8(one, cp);
    out += to_lower(one);
  }
  return out;
}

}  // namespace virtak
