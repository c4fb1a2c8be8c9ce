/*
 * Fills a ConnectIo with the Windows pieces: build settings, system random bytes, the shell-opened
 * browser, loopback listeners, HTTP requests and the Unix clock; `now` keeps its steady-clock
 * default.
 */
#include "online/kakao_connect_win.h"

#include <thread>

#include "base/random_win.h"
#include "base/time_text.h"
#include "core/shell_open_win.h"
#include "online/callback_listener_win.h"

namespace virtak {

ConnectIo windows_connect_io(AccountIo account) {
  ConnectIo io;
  // The settings are read once, when this io is built, not on each attempt.
  io.settings = build_connect_settings();
  io.account = std::move(account);
  io.random_bytes = system_random_bytes;
  io.open_browser = [](const std::string& address) { shell_open(address); };
  io.open_listener = open_callback_listener;
  io.http_request = [](std::string_view method, std::string_view address, const HttpHeaders& headers,
                       std::string_view body) { return http_request(method, address, headers, body); };
  io.unix_now = unix_now;
  io.sleep = [](std::chrono::milliseconds time) { std::this_thread::sleep_for(time); };
  return io;
}

}  // namespace virtak
