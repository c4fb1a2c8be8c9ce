#pragma once
// The sign-in listener's sockets as the connection sees them, and what a
// socket error says about an address that could not be listened on.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace virtak {

// The browser's connection to the listener.
struct CallbackConnection {
  // The request until its first line is complete, the buffer is full, the
  // browser stops sending or the receive time-out passes.
  std::function<std::string()> read_request;
  // Sends everything; errors are ignored.
  std::function<void(std::string_view bytes)> write;
  // Ends the connection gracefully, so the browser keeps what was sent.
  std::function<void()> close;
};

// One listening socket, already in non-blocking mode.
struct CallbackListener {
  // One accept without waiting; none when nothing is pending or it failed.
  std::function<std::optional<CallbackConnection>()> try_accept;
  std::function<void()> close;
};

enum class LoopbackAddress { V4, V6 };  // 127.0.0.1, [::1]

// Why an address could not be listened on.
enum class ListenFailure {
  // The machine has no such address (no IPv6 at all): no other program can
  // listen there either, so the browser cannot be led astray through it.
  Unavailable,
  // Held by another program, or anything else: the browser might bring the
  // code to whoever listens there.
  Refused,
};

using ListenerOpening = std::variant<CallbackListener, ListenFailure>;

// Winsock's error numbers that matter here, spelled out so that the decision
// builds and is tested without the Windows headers.
namespace socket_error {
inline constexpr int kAccessDenied = 10013;                // WSAEACCES
inline constexpr int kProtocolNotSupported = 10043;        // WSAEPROTONOSUPPORT
inline constexpr int kProtocolFamilyNotSupported = 10046;  // WSAEPFNOSUPPORT
inline constexpr int kAddressFamilyNotSupported = 10047;   // WSAEAFNOSUPPORT
inline constexpr int kAddressInUse = 10048;                // WSAEADDRINUSE
inline constexpr int kAddressNotAvailable = 10049;         // WSAEADDRNOTAVAIL
}  // namespace socket_error

// The kind of a Winsock error number from opening a listener.
ListenFailure listen_failure_kind(int socket_error);

}  // namespace virtak
