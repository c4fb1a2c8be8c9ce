// Test-only tool: connects a Kakao account in a process of its own, as the
// settings window's button will, and prints one JSON line at the end:
//   {"status": "Connected", "nickname": "..."} or {"status": "Failed", "message": "..."}
// Exit code 0 when connected, 1 otherwise.
//
// The account side below (relay exchange, token answer, account file) is a
// stand-in until the account module is merged; it follows the same relay
// requests and file rules closely enough for end-to-end tests.
#include <cstdio>
#include <string>
#include <thread>

#include "base/json_strict.h"
#include "base/platform.h"
#include "base/secret.h"
#include "base/time_text.h"
#include "core/config.h"
#include "online/kakao_auth.h"
#include "online/kakao_connect.h"
#include "online/kakao_connect_win.h"

namespace {

using namespace virtak;

std::variant<Json, std::string> relay_post_json(std::string_view path, const Json& body) {
  const std::optional<std::string> base = relay_base_url();
  if (!base) return std::string("중계 서버 주소가 없는 빌드입니다");
  HttpResult result =
      http_request("POST", *base + std::string(path), {{"Content-Type", "application/json"}}, body.dump());
  if (std::string* error = std::get_if<std::string>(&result)) return *error;
  const HttpResponse& response = std::get<HttpResponse>(result);
  Json answer = Json::parse(response.body, nullptr, false);
  if (response.status == 200) return answer.is_discarded() ? Json(nullptr) : answer;
  std::string detail;
  if (!answer.is_discarded() && answer.is_object()) {
    for (const char* key : {"error_description", "error"}) {
      if (!answer.contains(key)) continue;
      if (answer[key].is_string()) detail = answer[key].get<std::string>();
      break;
    }
  }
  return "중계 서버 오류 " + std::to_string(response.status) + " " + detail;
}

std::int64_t lifetime(const Json& answer, const char* key, std::int64_t fallback) {
  std::int64_t value = fallback;
  if (answer.contains(key) && !read_i64(answer[key], value)) value = fallback;
  return value;
}

std::optional<ConnectedAccount> parse_token_response(const Json& answer) {
  if (!answer.is_object() || !answer.contains("access_token") || !answer["access_token"].is_string()) {
    return std::nullopt;
  }
  ConnectedAccount account;
  const std::int64_t now = unix_now();
  account.access_token = answer["access_token"].get<std::string>();
  account.access_expires_at = now + lifetime(answer, "expires_in", 21599);
  if (answer.contains("refresh_token") && answer["refresh_token"].is_string()) {
    account.refresh_token = answer["refresh_token"].get<std::string>();
    account.refresh_expires_at = now + lifetime(answer, "refresh_token_expires_in", 5184000);
  }
  return account;
}

bool save_account(const ConnectedAccount& a) {
  const OrderedJson j = {{"nickname", a.nickname},
                         {"user_id", a.user_id},
                         {"access_token", a.access_token},
                         {"refresh_token", a.refresh_token},
                         {"access_expires_at", a.access_expires_at},
                         {"refresh_expires_at", a.refresh_expires_at},
                         {"connected_at", a.connected_at}};
  const std::optional<std::string> blob = system_protector().protect(json_dump_compact(j));
  if (!blob) return false;
  const std::string dir = config_dir();
  create_directories(dir);
  const std::string path = join_path(dir, "kakao_account.dat");
  const std::string tmp = join_path(dir, "kakao_account.dat.tmp");
  return write_file(tmp, *blob) && replace_file(tmp, path);
}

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
  start_kakao_connect(status, windows_connect_io({relay_post_json, parse_token_response, save_account}));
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
