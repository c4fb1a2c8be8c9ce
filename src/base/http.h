#pragma once
// One synchronous HTTP(S) request per call, with a fresh session each time.
// Callers test the status code themselves; failures come back as short
// English error texts that callers only show inside their own messages.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace virtak {

struct HttpResponse {
  std::uint32_t status = 0;  // 0 when the status line could not be read
  std::string body;          // possibly cut at the size limit
};

// Either the response or an error text.
using HttpResult = std::variant<HttpResponse, std::string>;
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpAddress {
  bool secure = false;
  std::string host;
  std::uint16_t port = 0;
  std::string path;  // from the first '/', query included
  bool operator==(const HttpAddress&) const = default;
};

// "https://host[:port][/path]" or "http://..."; the error text on failure.
std::variant<HttpAddress, std::string> parse_http_address(std::string_view address);

inline constexpr std::string_view kUserAgent = "Virtak/2.0 (Windows desktop search; contact: support@virtak.app)";
inline constexpr std::size_t kHttpBodyLimit = 20971520;
inline constexpr std::size_t kHttpReadPiece = 65536;

struct HttpTimeouts {
  int resolve_ms = 4000, connect_ms = 5000, send_ms = 8000, receive_ms = 10000;
};

// The fixed headers and then the caller's, one "name: value" CR LF line
// each. None when a name or value holds a line break, which would let the
// text smuggle in headers of its own.
std::optional<std::string> build_header_block(const HttpHeaders& extra);

HttpResult http_request(std::string_view method, std::string_view address, const HttpHeaders& headers,
                        std::string_view body, const HttpTimeouts& timeouts = {});
inline HttpResult http_get(std::string_view address, const HttpHeaders& headers = {}) {
  return http_request("GET", address, headers, {});
}
inline HttpResult http_post(std::string_view address, const HttpHeaders& headers, std::string_view body) {
  return http_request("POST", address, headers, body);
}

}  // namespace virtak
