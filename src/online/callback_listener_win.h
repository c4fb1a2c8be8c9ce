#pragma once
// The sign-in listener's sockets: Winsock on the loopback addresses only.
#include <cstdint>
#include <optional>

#include "online/callback_listener.h"

namespace virtak {

// A non-blocking listener on 127.0.0.1 or [::1] that holds the port
// exclusively, so no other program can bind beside it and read the code.
// Otherwise why the port cannot be had.
ListenerOpening open_callback_listener(LoopbackAddress address, std::uint16_t port);

}  // namespace virtak
