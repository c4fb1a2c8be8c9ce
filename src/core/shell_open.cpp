#include "core/shell_open.h"

namespace virtak {
namespace {

bool has_control_char(std::string_view s) {
  for (char c : s) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return true;
  }
  return false;
}

bool starts_with_ascii_ci(std::string_view s, std::string_view lower_prefix) {
  if (s.size() < lower_prefix.size()) return false;
  for (std::size_t i = 0; i < lower_prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower_prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool is_web_address(std::string_view url) {
  std::size_t scheme = starts_with_ascii_ci(url, "https://") ? 8 : starts_with_ascii_ci(url, "http://") ? 7 : 0;
  return scheme != 0 && url.size() > scheme && !has_control_char(url);
}

std::optional<std::string> reveal_parameters(std::string_view path) {
  if (path.empty() || path.find('"') != std::string_view::npos || has_control_char(path)) return std::nullopt;
  return "/select,\"" + std::string(path) + "\"";
}

}  // namespace virtak
