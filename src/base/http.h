#pragma once
// One synchronous HTTP(S) request per call, with a fresh session each time.
// Callers test the status code themselves; failures come back as short
// English error texts that callers only show inside their own messages.
#include <chrono>
#include <cstdint>
#include <functional>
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
  bool operator==(const HttpResponse&) const = default;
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

// The four phases' own time-outs bound the wait for the first byte (27 s
// together); `total_ms` bounds the whole request, body included, so a server
// that trickles its answer cannot hold the caller's thread for long.
inline constexpr int kHttpTotalMs = 60000;
struct HttpTimeouts {
  int resolve_ms = 4000, connect_ms = 5000, send_ms = 8000, receive_ms = 10000;
  int total_ms = kHttpTotalMs;
};

using HttpClock = std::function<std::chrono::steady_clock::time_point()>;

// The one deadline of a request, counted from its start.
class HttpDeadline {
 public:
  explicit HttpDeadline(int total_ms, HttpClock clock = std::chrono::steady_clock::now);
  // A phase's own time-out cut to what is left of the whole request; 0 once
  // nothing is left. WinHTTP reads a time-out of 0 as no limit at all, so a
  // 0 here means stop, never pass it on.
  int phase_ms(int timeout_ms) const;
  bool passed() const { return phase_ms(1) == 0; }
  // The request's error once the deadline has passed.
  std::string error_text() const;

 private:
  HttpClock clock_;
  int total_ms_;
  std::chrono::steady_clock::time_point end_;
};

// One read of the body: `ok` false when the read failed, with the system's
// error number.
struct HttpPiece {
  bool ok = false;
  std::size_t size = 0;
  std::uint32_t error = 0;
};
// Reads at most `capacity` bytes into `buffer`, waiting at most `timeout_ms`.
using HttpPieceReader = std::function<HttpPiece(char* buffer, std::size_t capacity, int timeout_ms)>;

// The response headers that tell how long the body must be; none for a
// header the answer does not have.
struct HttpBodyHeaders {
  std::optional<std::string> content_length, content_encoding, transfer_encoding;
};
// The body length an answer announced, when the body as read can be held to
// it: an answer sent as it is, with a Content-Length, and with a body at all.
// None for an encoded answer (the length counts the encoded bytes, and the
// client may decode them), a chunked one, a HEAD request and the statuses
// that carry no body.
std::optional<std::uint64_t> announced_body_length(std::string_view method, std::uint32_t status,
                                                   const HttpBodyHeaders& headers);

// The answer with its body, read in pieces until a read gives nothing or the
// body has passed the size limit (the piece that crossed it is kept). A read
// that fails, a body that ends short of the announced length (a connection
// broken off can look like an ordinary end) or the deadline passing fails
// the request: a partial body must never pass for the whole answer.
HttpResult read_http_response(std::uint32_t status, std::optional<std::uint64_t> announced, const HttpPieceReader& read,
                              const HttpDeadline& deadline, int receive_ms);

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
