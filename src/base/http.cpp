#include "base/http.h"

#include <charconv>

namespace virtak {

std::variant<HttpAddress, std::string> parse_http_address(std::string_view address) {
  HttpAddress a;
  if (address.starts_with("https://")) {
    a.secure = true;
    a.port = 443;
    address.remove_prefix(8);
  } else if (address.starts_with("http://")) {
    a.port = 80;
    address.remove_prefix(7);
  } else {
    return std::string("bad scheme");
  }
  std::size_t slash = address.find('/');
  std::string_view authority = address.substr(0, slash);
  a.path = slash == std::string_view::npos ? "/" : std::string(address.substr(slash));
  std::size_t colon = authority.rfind(':');
  if (colon == std::string_view::npos) {
    a.host = std::string(authority);
    return a;
  }
  a.host = std::string(authority.substr(0, colon));
  std::string_view port = authority.substr(colon + 1);
  if (!port.empty() && port[0] == '+') port.remove_prefix(1);
  unsigned value = 0;
  auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
  if (port.empty() || ec != std::errc() || end != port.data() + port.size() || value > 65535) {
    return std::string("bad port");
  }
  a.port = static_cast<std::uint16_t>(value);
  return a;
}

std::optional<std::string> build_header_block(const HttpHeaders& extra) {
  std::string block = "Accept: application/json, image/png, */*\r\nAccept-Language: ko-KR,ko;q=0.9,en;q=0.5\r\n";
  for (const auto& [name, value] : extra) {
    if (name.find_first_of("\r\n") != std::string::npos || value.find_first_of("\r\n") != std::string::npos) {
      return std::nullopt;
    }
    block += name;
    block += ": ";
    block += value;
    block += "\r\n";
  }
  return block;
}

}  // namespace virtak
