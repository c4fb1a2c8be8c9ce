#include <windows.h>

#include <winhttp.h>

#include <algorithm>

#include "base/http.h"
#include "base/wide_win.h"

namespace virtak {

namespace {

// Closes every handle that was opened, also on the early returns.
struct Handle {
  HINTERNET h = nullptr;
  ~Handle() {
    if (h) WinHttpCloseHandle(h);
  }
};

std::string with_code(const char* what) { return std::string(what) + " (" + std::to_string(GetLastError()) + ")"; }

// A response header's value; none when the answer has no such header.
std::optional<std::string> header_text(HINTERNET request, DWORD query) {
  DWORD bytes = 0;
  if (WinHttpQueryHeaders(request, query, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &bytes,
                          WINHTTP_NO_HEADER_INDEX) ||
      GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    return std::nullopt;
  }
  std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
  if (!WinHttpQueryHeaders(request, query, WINHTTP_HEADER_NAME_BY_INDEX, value.data(), &bytes,
                           WINHTTP_NO_HEADER_INDEX)) {
    return std::nullopt;
  }
  value.resize(bytes / sizeof(wchar_t));
  return from_wide(value);
}

}  // namespace

HttpResult http_request(std::string_view method, std::string_view address, const HttpHeaders& headers,
                        std::string_view body, const HttpTimeouts& timeouts) {
  const HttpDeadline deadline(timeouts.total_ms);
  auto parsed = parse_http_address(address);
  if (auto* error = std::get_if<std::string>(&parsed)) return *error;
  const HttpAddress& a = std::get<HttpAddress>(parsed);
  std::optional<std::string> block = build_header_block(headers);
  if (!block) return std::string("bad header");

  const std::wstring agent = to_wide(kUserAgent);
  Handle session{WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                             WINHTTP_NO_PROXY_BYPASS, 0)};
  if (!session.h) {
    session.h = WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                            WINHTTP_NO_PROXY_BYPASS, 0);
  }
  if (!session.h) return std::string("WinHttpOpen failed");
  WinHttpSetTimeouts(session.h, timeouts.resolve_ms, timeouts.connect_ms, timeouts.send_ms, timeouts.receive_ms);
  // Some systems refuse this option; answers then simply arrive as sent.
  DWORD decompression = WINHTTP_DECOMPRESSION_FLAG_GZIP | WINHTTP_DECOMPRESSION_FLAG_DEFLATE;
  WinHttpSetOption(session.h, WINHTTP_OPTION_DECOMPRESSION, &decompression, sizeof decompression);

  Handle connection{WinHttpConnect(session.h, to_wide(a.host).c_str(), a.port, 0)};
  if (!connection.h) return std::string("connect failed");
  Handle request{WinHttpOpenRequest(connection.h, to_wide(method).c_str(), to_wide(a.path).c_str(), nullptr,
                                    WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                    a.secure ? WINHTTP_FLAG_SECURE : 0)};
  if (!request.h) return std::string("open request failed");

  // Each phase waits at most its own time-out and never past the deadline.
  // The wait for the response headers is a time-out of its own; it follows
  // the receive time-out so a silent server is given up on in time. Some
  // systems wait for the headers inside the send already, so it is set
  // before the send and again before the wait.
  auto limit_response_wait = [&] {
    DWORD wait = static_cast<DWORD>(deadline.phase_ms(timeouts.receive_ms));
    WinHttpSetOption(request.h, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &wait, sizeof wait);
    WinHttpSetOption(request.h, WINHTTP_OPTION_RECEIVE_TIMEOUT, &wait, sizeof wait);
    return wait != 0;
  };
  const int resolve_ms = deadline.phase_ms(timeouts.resolve_ms), connect_ms = deadline.phase_ms(timeouts.connect_ms),
            send_ms = deadline.phase_ms(timeouts.send_ms), receive_ms = deadline.phase_ms(timeouts.receive_ms);
  if (resolve_ms == 0 || connect_ms == 0 || send_ms == 0 || receive_ms == 0) return deadline.error_text();
  WinHttpSetTimeouts(request.h, resolve_ms, connect_ms, send_ms, receive_ms);
  if (!limit_response_wait()) return deadline.error_text();
  const std::wstring wide_headers = to_wide(*block);
  void* data = body.empty() ? WINHTTP_NO_REQUEST_DATA : const_cast<char*>(body.data());
  DWORD length = static_cast<DWORD>(body.size());
  if (!WinHttpSendRequest(request.h, wide_headers.c_str(), static_cast<DWORD>(wide_headers.size()), data, length,
                          length, 0)) {
    return deadline.passed() ? deadline.error_text() : with_code("send failed");
  }
  if (!limit_response_wait()) return deadline.error_text();
  if (!WinHttpReceiveResponse(request.h, nullptr)) {
    return deadline.passed() ? deadline.error_text() : with_code("receive failed");
  }

  DWORD status = 0, size = sizeof status;
  if (!WinHttpQueryHeaders(request.h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX)) {
    status = 0;
  }
  // Only what has arrived is read: a read for more would keep waiting for
  // as long as the server keeps sending, whatever the deadline says.
  auto read_piece = [&](char* buffer, std::size_t capacity, int timeout_ms) {
    DWORD wait = static_cast<DWORD>(timeout_ms);
    WinHttpSetOption(request.h, WINHTTP_OPTION_RECEIVE_TIMEOUT, &wait, sizeof wait);
    HttpPiece piece;
    DWORD available = 0, got = 0;
    piece.ok = WinHttpQueryDataAvailable(request.h, &available) != FALSE &&
               (available == 0 ||
                WinHttpReadData(request.h, buffer, std::min(available, static_cast<DWORD>(capacity)), &got) != FALSE);
    piece.size = got;
    if (!piece.ok) piece.error = GetLastError();
    return piece;
  };
  const HttpBodyHeaders body_headers{header_text(request.h, WINHTTP_QUERY_CONTENT_LENGTH),
                                     header_text(request.h, WINHTTP_QUERY_CONTENT_ENCODING),
                                     header_text(request.h, WINHTTP_QUERY_TRANSFER_ENCODING)};
  return read_http_response(status, announced_body_length(method, status, body_headers), read_piece, deadline,
                            timeouts.receive_ms);
}

}  // namespace virtak
