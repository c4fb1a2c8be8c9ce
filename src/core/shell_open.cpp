/*
 * Checks strings before they are handed to the shell. It tests a web address by its scheme prefix,
 * and it builds Explorer's select parameters from a path.
 */
#include "core/shell_open.h"

#include "base/unicode.h"

namespace virtak {
namespace {

bool has_control_char(std::string_view s) {
  for (char c : s) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return true;
  }
  return false;
}

}  // namespace

bool is_web_address(std::string_view url) {
  // Only the first 8 or 7 bytes are compared, without regard to case. A shorter string gets a
  // shorter substr, so it fails the comparison.
  const std::size_t scheme = equal_ignoring_ascii_case(url.substr(0, 8), "https://")  ? 8
                             : equal_ignoring_ascii_case(url.substr(0, 7), "http://") ? 7
                                                                                      : 0;
  return scheme != 0 && url.size() > scheme && !has_control_char(url);
}

std::optional<std::string> reveal_parameters(std::string_view path) {
  if (path.empty() || path.find('"') != std::string_view::npos || has_control_char(path)) return std::nullopt;
  return "/select,\"" + std::string(path) + "\"";
}

}  // namespace virtak
