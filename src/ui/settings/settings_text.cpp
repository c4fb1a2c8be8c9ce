/*
 * Text helpers for the settings pages: digit grouping for numbers, a pasted key cleaned by
 * dropping control code points and trimming the ends, and a web address cut down to the part
 * before its path.
 */
#include "ui/settings/settings_text.h"

#include "base/number_format.h"
#include "base/unicode.h"

namespace virtak {
namespace {

// General category Cc: C0, DEL and C1.
bool is_control(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

}  // namespace

std::string format_thousands(std::uint64_t n) { return group_thousands(std::to_string(n)); }

std::string clean_pasted_key(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  std::size_t pos = 0;
  char32_t cp = 0;
  while (next_code_point(text, pos, cp)) {
    if (!is_control(cp)) append_utf8(kept, cp);
  }
  return std::string(trim(kept));
}

std::string web_site_domain(std::string_view url) {
  // Without "://" the text is taken to start at the host; the result then ends at the first '/',
  // '?' or '#', or at the end of the text.
  if (std::size_t scheme = url.find("://"); scheme != std::string_view::npos) url.remove_prefix(scheme + 3);
  return std::string(url.substr(0, url.find_first_of("/?#")));
}

}  // namespace virtak
