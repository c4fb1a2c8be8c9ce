#include "online/callback_listener_win.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <memory>
#include <string>

#include "online/kakao_callback.h"
#include "online/kakao_connect.h"

namespace virtak {

static_assert(socket_error::kAccessDenied == WSAEACCES);
static_assert(socket_error::kProtocolNotSupported == WSAEPROTONOSUPPORT);
static_assert(socket_error::kProtocolFamilyNotSupported == WSAEPFNOSUPPORT);
static_assert(socket_error::kAddressFamilyNotSupported == WSAEAFNOSUPPORT);
static_assert(socket_error::kAddressInUse == WSAEADDRINUSE);
static_assert(socket_error::kAddressNotAvailable == WSAEADDRNOTAVAIL);

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// After the answer, what the browser still sends is read for at most this
// long (and this much) before the socket is closed.
constexpr milliseconds kDrainTime{1000};
constexpr std::size_t kDrainBytes = 65536;

// Winsock stays started while any socket of ours is open.
struct WinsockUse {
  int error = 0;  // of the start-up
  WinsockUse() {
    WSADATA data;
    error = WSAStartup(MAKEWORD(2, 2), &data);
  }
  ~WinsockUse() {
    if (error == 0) WSACleanup();
  }
  WinsockUse(const WinsockUse&) = delete;
  WinsockUse& operator=(const WinsockUse&) = delete;
};

struct Socket {
  SOCKET s = INVALID_SOCKET;
  std::shared_ptr<WinsockUse> winsock;
  Socket(SOCKET socket, std::shared_ptr<WinsockUse> use) : s(socket), winsock(std::move(use)) {}
  ~Socket() { close(); }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  void close() {
    if (s != INVALID_SOCKET) closesocket(s);
    s = INVALID_SOCKET;
  }
};

// Waits until `s` can be read or the deadline passes.
bool wait_readable(SOCKET s, steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<milliseconds>(deadline - steady_clock::now()).count();
  if (left <= 0) return false;
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  timeval wait{static_cast<long>(left / 1000), static_cast<long>((left % 1000) * 1000)};
  return select(0, &set, nullptr, nullptr, &wait) == 1;
}

// Reads until the request line is complete, the buffer is full, the browser
// stops or the time-out passes: a request may come in several pieces.
std::string read_request(SOCKET s) {
  std::string received;
  char buffer[REQUEST_BUFFER_BYTES];
  const auto deadline = steady_clock::now() + RECEIVE_TIMEOUT_MS;
  while (!request_line_complete(received) && wait_readable(s, deadline)) {
    const int n = recv(s, buffer, static_cast<int>(REQUEST_BUFFER_BYTES - received.size()), 0);
    if (n <= 0) break;
    received.append(buffer, static_cast<std::size_t>(n));
  }
  return received;
}

void write_all(SOCKET s, std::string_view bytes) {
  while (!bytes.empty()) {
    const int n = send(s, bytes.data(), static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX)), 0);
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Closing a socket with unread input resets the connection, and a browser
// may then drop the page it was sent: so send the end, read what is still
// coming (the rest of the headers) until the browser closes, then close.
void close_gracefully(Socket& socket) {
  if (socket.s == INVALID_SOCKET) return;
  shutdown(socket.s, SD_SEND);
  char buffer[4096];
  std::size_t drained = 0;
  const auto deadline = steady_clock::now() + kDrainTime;
  while (drained < kDrainBytes && wait_readable(socket.s, deadline)) {
    const int n = recv(socket.s, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    drained += static_cast<std::size_t>(n);
  }
  socket.close();
}

void set_timeout(SOCKET s, int option, milliseconds time) {
  const DWORD ms = static_cast<DWORD>(time.count());
  setsockopt(s, SOL_SOCKET, option, reinterpret_cast<const char*>(&ms), sizeof ms);
}

std::optional<CallbackConnection> accept_one(const std::shared_ptr<Socket>& listener) {
  const SOCKET s = accept(listener->s, nullptr, nullptr);
  if (s == INVALID_SOCKET) return std::nullopt;
  auto connection = std::make_shared<Socket>(s, listener->winsock);
  u_long non_blocking = 0;
  ioctlsocket(s, FIONBIO, &non_blocking);
  set_timeout(s, SO_RCVTIMEO, RECEIVE_TIMEOUT_MS);
  set_timeout(s, SO_SNDTIMEO, RECEIVE_TIMEOUT_MS);
  return CallbackConnection{[connection] { return read_request(connection->s); },
                            [connection](std::string_view bytes) { write_all(connection->s, bytes); },
                            [connection] { close_gracefully(*connection); }};
}

}  // namespace

ListenerOpening open_callback_listener(LoopbackAddress address, std::uint16_t port) {
  auto winsock = std::make_shared<WinsockUse>();
  if (winsock->error != 0) return listen_failure_kind(winsock->error);
  // Called right after the failing call, before anything may set the error anew.
  const auto failed = [] { return ListenerOpening(listen_failure_kind(WSAGetLastError())); };
  const int family = address == LoopbackAddress::V4 ? AF_INET : AF_INET6;
  const SOCKET s =
      WSASocketW(family, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
  if (s == INVALID_SOCKET) return failed();
  auto listener = std::make_shared<Socket>(s, std::move(winsock));

  // Without the port to ourselves another program could bind beside us and
  // take the browser's code: no listener then.
  const BOOL on = TRUE;
  if (setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on), sizeof on) != 0) {
    return failed();
  }
  int bound = SOCKET_ERROR;
  if (address == LoopbackAddress::V4) {
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bound = bind(s, reinterpret_cast<const sockaddr*>(&at), sizeof at);
  } else {
    const DWORD v6_only = 1;
    setsockopt(s, IPPROTO_IPV6, IPV6_V6ONLY, reinterpret_cast<const char*>(&v6_only), sizeof v6_only);
    sockaddr_in6 at{};
    at.sin6_family = AF_INET6;
    at.sin6_port = htons(port);
    at.sin6_addr.s6_addr[15] = 1;  // ::1
    bound = bind(s, reinterpret_cast<const sockaddr*>(&at), sizeof at);
  }
  if (bound != 0 || listen(s, 8) != 0) return failed();
  u_long non_blocking = 1;
  if (ioctlsocket(s, FIONBIO, &non_blocking) != 0) return failed();

  return CallbackListener{[listener] { return accept_one(listener); }, [listener] { listener->close(); }};
}

}  // namespace virtak
