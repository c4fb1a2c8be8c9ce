#include <windows.h>

#include <winhttp.h>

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

}  // namespace

HttpResult http_request(std::string_view method, std::string_view address, const HttpHeaders& headers,
                        std::string_view body, const HttpTimeouts& timeouts) {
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
  // The wait for the response headers is a time-out of its own; it follows
  // the receive time-out so a silent server is given up on in time.
  DWORD response_ms = static_cast<DWORD>(timeouts.receive_ms);
  WinHttpSetOption(request.h, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &response_ms, sizeof response_ms);

  const std::wstring wide_headers = to_wide(*block);
  void* data = body.empty() ? WINHTTP_NO_REQUEST_DATA : const_cast<char*>(body.data());
  DWORD length = static_cast<DWORD>(body.size());
  if (!WinHttpSendRequest(request.h, wide_headers.c_str(), static_cast<DWORD>(wide_headers.size()), data, length,
                          length, 0)) {
    return with_code("send failed");
  }
  if (!WinHttpReceiveResponse(request.h, nullptr)) return with_code("receive failed");

  HttpResponse response;
  DWORD status = 0, size = sizeof status;
  if (WinHttpQueryHeaders(request.h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                          WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX)) {
    response.status = status;
  }
  char piece[kHttpReadPiece];
  for (;;) {
    DWORD got = 0;
    if (!WinHttpReadData(request.h, piece, sizeof piece, &got) || got == 0) break;
    response.body.append(piece, got);
    if (response.body.size() > kHttpBodyLimit) break;
  }
  return response;
}

}  // namespace virtak
