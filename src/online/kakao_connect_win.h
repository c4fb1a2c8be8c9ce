#pragma once
// The connection's outside world on Windows: the system's random bytes, the
// browser through the shell, the loopback listeners, WinHTTP and the clock.
#include "online/kakao_connect.h"

namespace virtak {

// `account` supplies the relay exchange, the reading of the token answer and
// the saving of the account.
ConnectIo windows_connect_io(AccountIo account);

}  // namespace virtak
