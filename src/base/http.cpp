/*
 * Holds the platform-independent steps of a request: parsing the address, building the header
 * text, keeping the one deadline and reading the body. The Windows request code calls them in
 * order. It parses the address and builds the headers before opening a session, and asks
 * announced_body_length once the headers are in. It then hands read_http_response a piece reader,
 * and HttpDeadline cuts every wait along the way.
 */
#include "base/http.h"

#include <algorithm>
#include <charconv>
#include <vector>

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
  // from_chars takes no sign, so a leading '+' is dropped here. An empty port as in "host:", other
  // characters, or a value above 65535 give "bad port".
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

HttpDeadline::HttpDeadline(int total_ms, HttpClock clock)
    : clock_(std::move(clock)), total_ms_(total_ms), end_(clock_() + std::chrono::milliseconds(total_ms)) {}

int HttpDeadline::phase_ms(int timeout_ms) const {
  // Rounded up, so 0.3 ms left still gives 1 and only a spent deadline gives 0. With 2500.2 ms
  // left and a 10000 ms time-out the result is 2501.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(end_ - clock_()).count();
  if (left <= 0) return 0;
  return static_cast<int>(std::min<std::int64_t>(timeout_ms, left));
}

std::string HttpDeadline::error_text() const { return "deadline passed (" + std::to_string(total_ms_) + " ms)"; }

std::optional<std::uint64_t> announced_body_length(std::string_view method, std::uint32_t status,
                                                   const HttpBodyHeaders& headers) {
  if (method == "HEAD" || (status >= 100 && status < 200) || status == 204 || status == 304) return std::nullopt;
  if (!headers.content_length || headers.content_encoding || headers.transfer_encoding) return std::nullopt;
  const std::string& text = *headers.content_length;
  std::uint64_t length = 0;
  // from_chars takes only plain digits, so a sign, a space or a value past 64 bits gives none
  // rather than a length.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), length);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return length;
}

HttpResult read_http_response(std::uint32_t status, std::optional<std::uint64_t> announced, const HttpPieceReader& read,
                              const HttpDeadline& deadline, int receive_ms) {
  HttpResponse response;
  response.status = status;
  std::vector<char> piece(kHttpReadPiece);
  for (;;) {
    const int wait_ms = deadline.phase_ms(receive_ms);
    if (wait_ms == 0) return deadline.error_text();
    const HttpPiece got = read(piece.data(), piece.size(), wait_ms);
    if (!got.ok) return deadline.passed() ? deadline.error_text() : "read failed (" + std::to_string(got.error) + ")";
    if (got.size == 0) {
      if (announced && response.body.size() < *announced) {
        return "body cut short (" + std::to_string(response.body.size()) + " of " + std::to_string(*announced) +
               " bytes)";
      }
      return response;
    }
    response.body.append(piece.data(), got.size);
    // Checked after appending, so the body may pass the limit by up to one piece: 320 full pieces
    // reach 20971520 exactly and go on, and the 321st returns 21037056 bytes.
    if (response.body.size() > kHttpBodyLimit) return response;
  }
}

}  // namespace virtak
