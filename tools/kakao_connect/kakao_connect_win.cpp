// Test-only tool: connects a Kakao account in a process of its own, as the
// settings window's button will, and prints one JSON line at the end:
//   {"status": "Connected", "nickname": "..."} or {"status": "Failed", "message": "..."}
// Exit code 0 when connected, 1 otherwise.
#include <cstdio>
#include <string>
#include <thread>

#include "base/json_strict.h"
#include "online/kakao_connect.h"
#include "online/kakao_connect_win.h"

namespace {

using namespace virtak;

void print_line(std::string_view status, std::string_view key, const std::string& text) {
  const std::string value = Json(text).dump(-1, ' ', true, Json::error_handler_t::replace);
  const std::string line =
      "{\"status\": \"" + std::string(status) + "\", \"" + std::string(key) + "\": " + value + "}\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

int wmain(int, wchar_t**) {
  ConnectStatusPtr status = make_connect_status();
  start_kakao_connect(status, windows_connect_io(kakao_account_io()));
  for (;;) {
    const ConnectStatus now = status->get();
    if (const auto* connected = std::get_if<connect_state::Connected>(&now)) {
      print_line("Connected", "nickname", connected->nickname);
      return 0;
    }
    if (const auto* failed = std::get_if<connect_state::Failed>(&now)) {
      print_line("Failed", "message", failed->message);
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}
