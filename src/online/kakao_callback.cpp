/*
 * Reads the browser's redirect to the sign-in listener and builds the replies sent back.
 * answer_callback_request takes the first line of the raw request and pulls out its target.
 * Anything outside the callback path gets a 404. For the callback, it checks the state first, then
 * returns the code or turns the error parameters into a failure page made by callback_page_reply.
 * Every parameter goes through query_param's decoding.
 */
#include "online/kakao_callback.h"

#include "base/unicode.h"

namespace virtak {

namespace {

constexpr std::string_view kStateMismatch = "로그인 요청이 일치하지 않습니다.";
constexpr std::string_view kStateMismatchPage = "요청이 일치하지 않습니다 (state). 설정에서 다시 시도하세요.";
constexpr std::string_view kConsentDeclined = "카카오 로그인 동의를 취소했습니다.";

// -1 marks a non-hex character; query_param then keeps the "%" literally.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Covers the characters that open markup or end a quoted attribute: "<b>" becomes "&lt;b&gt;".
std::string html_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The second piece of the request line split at single blanks.
std::string_view request_target(std::string_view request_line) {
  // "GET /kakao/callback?code=x HTTP/1.1" gives "/kakao/callback?code=x". A line without a blank
  // gives an empty target, which fails the prefix check.
  const std::size_t first = request_line.find(' ');
  if (first == std::string_view::npos) return {};
  std::string_view rest = request_line.substr(first + 1);
  return rest.substr(0, rest.find(' '));
}

CallbackAnswer failure(std::string message, std::string_view page_message) {
  return {CallbackAnswer::Kind::Error, std::move(message), callback_page_reply(false, page_message)};
}

}  // namespace

std::optional<std::string> query_param(std::string_view query, std::string_view key) {
  std::size_t start = 0;
  // The <= lets an empty query or a trailing "&" still yield one empty piece. After the last
  // piece, start is size+1 and the loop ends.
  while (start <= query.size()) {
    std::size_t end = query.find('&', start);
    if (end == std::string_view::npos) end = query.size();
    const std::string_view piece = query.substr(start, end - start);
    start = end + 1;
    const std::size_t eq = piece.find('=');
    // Pieces without "=" are skipped. With duplicate keys the first one returns.
    if (eq == std::string_view::npos || piece.substr(0, eq) != key) continue;
    const std::string_view raw = piece.substr(eq + 1);
    std::string bytes;
    bytes.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '+') {
        bytes += ' ';
      } else if (raw[i] == '%' && i + 2 < raw.size() && hex_digit(raw[i + 1]) >= 0 && hex_digit(raw[i + 2]) >= 0) {
        bytes += static_cast<char>(hex_digit(raw[i + 1]) * 16 + hex_digit(raw[i + 2]));
        i += 2;
      } else {
        bytes += raw[i];
      }
    }
    // Decoding bytes before the UTF-8 check joins percent-encoded multi-byte characters first;
    // only sequences still invalid are replaced.
    return utf8_lossy(bytes);
  }
  return std::nullopt;
}

std::string fallback_error_text() { return "알 수 없는 오류"; }

bool request_line_complete(std::string_view received) {
  // Also answered once 8192 bytes have come with no newline, so a line that never ends does not
  // stall the wait.
  return received.find('\n') != std::string_view::npos || received.size() >= REQUEST_BUFFER_BYTES;
}

std::string not_found_reply() { return "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"; }

std::string callback_page_html(bool ok, std::string_view message) {
  const std::string_view title = ok ? "카카오 계정이 연결되었습니다" : "연결하지 못했습니다";
  const std::string_view colour = ok ? "#1d1d1f" : "#c62828";
  std::string page =
      "<!doctype html><html lang=\"ko\"><meta charset=\"utf-8\"><title>Virtak</title><body style=\"font-family:"
      "'Malgun Gothic',sans-serif;text-align:center;padding-top:80px;color:";
  page += html_escape(colour);
  page += "\"><h2>";
  page += html_escape(title);
  page += "</h2><p style=\"color:#6e6e73\">";
  page += html_escape(message);
  page += "</p><p style=\"color:#6e6e73\">이 창을 닫고 Virtak 설정으로 돌아가세요.</p></body></html>";
  return page;
}

std::string callback_page_reply(bool ok, std::string_view message) {
  const std::string page = callback_page_html(ok, message);
  // Content-Length counts the bytes of the UTF-8 page, not its characters.
  return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " + std::to_string(page.size()) +
         "\r\nConnection: close\r\n\r\n" + page;
}

CallbackAnswer answer_callback_request(std::string_view request, std::string_view state) {
  const std::string text = utf8_lossy(request);
  std::string_view line = text;
  line = line.substr(0, line.find('\n'));
  // The carriage return is dropped only when a newline was found, which is when line is shorter
  // than text. A request cut off right after "\r" keeps it.
  if (!line.empty() && line.back() == '\r' && line.size() < text.size()) line.remove_suffix(1);
  const std::string_view target = request_target(line);

  const std::string prefix = std::string(CALLBACK_PATH) + "?";
  // A bare "/kakao/callback" with no "?" is also answered with 404.
  if (!target.starts_with(prefix)) return {CallbackAnswer::Kind::NotCallback, {}, not_found_reply()};
  const std::string_view query = target.substr(prefix.size());

  const std::optional<std::string> returned_state = query_param(query, "state");
  // A missing or differing state fails before any code is read, so a redirect this attempt did not
  // start never yields a code.
  if (!returned_state || *returned_state != state) return failure(std::string(kStateMismatch), kStateMismatchPage);

  // A code wins even if an error parameter is also present.
  if (std::optional<std::string> code = query_param(query, "code")) {
    return {CallbackAnswer::Kind::Code, std::move(*code), {}};
  }
  const std::optional<std::string> error = query_param(query, "error");
  // With no error parameter the optional is empty and the comparison is false.
  if (error == "access_denied") return failure(std::string(kConsentDeclined), kConsentDeclined);
  std::optional<std::string> detail = query_param(query, "error_description");
  // The message falls back from the description to the error name, then to the fixed text.
  if (!detail) detail = error;
  if (!detail) detail = fallback_error_text();
  return failure(*detail, *detail);
}

}  // namespace virtak
