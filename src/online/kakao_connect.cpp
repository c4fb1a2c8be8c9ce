#include "online/kakao_connect.h"

#include <initializer_list>
#include <thread>
#include <vector>

#include "base/encoding.h"
#include "base/json_answer.h"
#include "base/threads.h"
#include "base/unicode.h"
#include "endpoints.h"
#include "online/kakao_auth.h"
#include "online/kakao_callback.h"

namespace virtak {

namespace {

using connect_state::Connected;
using connect_state::Failed;

constexpr std::string_view kNoClientId = "이 빌드에는 카카오 로그인 설정이 없습니다.";
constexpr std::string_view kNoRelay = "이 빌드에는 중계 서버 주소가 없습니다.";
constexpr std::string_view kNoRandom = "보안 난수를 만들지 못해 로그인을 시작할 수 없습니다.";
constexpr std::string_view kPortTaken = "포트 {}을(를) 열 수 없습니다. 다른 프로그램이 쓰고 있는지 확인하세요.";
constexpr std::string_view kDeadline = "5분 안에 로그인이 끝나지 않아 취소했습니다.";
constexpr std::string_view kCancelled = "취소했습니다.";
constexpr std::string_view kNoToken = "토큰을 받지 못했습니다.";
constexpr std::string_view kNotSaved = "카카오 계정 정보를 저장하지 못했습니다. 설정 폴더에 쓸 수 있는지 확인하세요.";
constexpr std::string_view kConnectedPage = "{} 님의 계정으로 장소 검색과 지도를 사용할 수 있습니다.";

std::string fill(std::string_view pattern, std::string_view value) {
  std::string out(pattern);
  const std::size_t at = out.find("{}");
  if (at != std::string::npos) out.replace(at, 2, value);
  return out;
}

// What the wait for the browser ends with: a code (the connection that
// brought it stays open) or the user's message.
struct Callback {
  std::optional<std::string> code;
  std::string error;
  std::optional<CallbackConnection> browser;
};

Callback callback_error(std::string_view message) { return {std::nullopt, std::string(message), std::nullopt}; }

void send_callback_page(CallbackConnection& connection, bool ok, std::string_view message) {
  connection.write(callback_page_reply(ok, message));
  connection.close();
}

// The listeners are closed on every way out, before the browser opener is
// waited for; then the port passes to the next attempt.
class Listeners {
 public:
  Listeners(SharedConnectStatus& status, std::uint64_t attempt)
      : status_(status), claimed_(status.claim_listeners(attempt, LISTENER_HANDOVER_MS)) {}
  ~Listeners() {
    for (CallbackListener& l : open) l.close();
    if (claimed_) status_.release_listeners();
  }
  Listeners(const Listeners&) = delete;
  Listeners& operator=(const Listeners&) = delete;
  // False when the attempt was cancelled while an earlier one still held the port.
  bool claimed() const { return claimed_; }

  std::vector<CallbackListener> open;

 private:
  SharedConnectStatus& status_;
  bool claimed_;
};

// Opens both loopback listeners. False when the browser could meet another
// program at "localhost": neither address opened, or one is held (an
// address the machine does not have is no risk).
bool open_listeners(const ConnectIo& io, Listeners& listeners) {
  for (LoopbackAddress at : {LoopbackAddress::V4, LoopbackAddress::V6}) {
    ListenerOpening opening = io.open_listener(at, CALLBACK_PORT);
    if (CallbackListener* listener = std::get_if<CallbackListener>(&opening)) {
      listeners.open.push_back(std::move(*listener));
    } else if (std::get<ListenFailure>(opening) == ListenFailure::Refused) {
      return false;
    }
  }
  return !listeners.open.empty();
}

Callback wait_for_callback(const SharedConnectStatus& status, std::uint64_t attempt, const ConnectIo& io,
                           std::vector<CallbackListener>& listeners, std::string_view state) {
  const auto start = io.now();
  while (std::chrono::duration_cast<std::chrono::seconds>(io.now() - start).count() < CONNECT_DEADLINE_SECONDS) {
    if (!status.running(attempt)) return callback_error(kCancelled);
    for (CallbackListener& listener : listeners) {
      std::optional<CallbackConnection> connection = listener.try_accept();
      if (!connection) continue;
      CallbackAnswer answer = answer_callback_request(connection->read_request(), state);
      if (answer.kind == CallbackAnswer::Kind::Code) return {std::move(answer.value), {}, std::move(connection)};
      connection->write(answer.reply);
      connection->close();
      if (answer.kind == CallbackAnswer::Kind::Error) return callback_error(answer.value);
    }
    io.sleep(ACCEPT_PAUSE_MS);
  }
  return callback_error(kDeadline);
}

// An error answer may repeat the code it was sent (Kakao's "authorization
// code not found for code=…"); neither the page nor the window shows it.
std::string without_code(std::string text, std::string_view code) {
  constexpr std::string_view kHidden = "…";
  for (const std::string& form : {std::string(code), url_encode(code)}) {
    if (form.empty()) continue;
    for (std::size_t at = text.find(form); at != std::string::npos; at = text.find(form, at + kHidden.size())) {
      text.replace(at, form.size(), kHidden);
    }
  }
  return text;
}

// The body of the short thread that shows the sign-in page.
void open_authorize_url(const ConnectIo& io, const std::string& address) {
  try {
    io.sleep(BROWSER_DELAY_MS);
    io.open_browser(address);
  } catch (...) {
  }
}

const Json* member_path(const Json& j, std::initializer_list<std::string_view> keys) {
  const Json* at = &j;
  for (std::string_view key : keys) {
    if (!at->is_object()) return nullptr;
    auto it = at->find(key);
    if (it == at->end()) return nullptr;
    at = &*it;
  }
  return at;
}

}  // namespace

ConnectSettings build_connect_settings() {
  return {std::string(endpoints::kKakaoClientId), relay_base_url(), std::string(endpoints::kKakaoAuthBase),
          std::string(endpoints::kKakaoUserApiBase)};
}

std::string authorize_url(std::string_view auth_base, std::string_view client_id, std::string_view state) {
  return std::string(auth_base) + "/oauth/authorize?response_type=code&client_id=" + url_encode(client_id) +
         "&redirect_uri=" + url_encode(REDIRECT_URI) + "&state=" + std::string(state);
}

ProfileFacts read_profile(const HttpResult& answer) {
  ProfileFacts facts;
  const HttpResponse* response = std::get_if<HttpResponse>(&answer);
  if (!response || response->status != 200) return facts;
  const std::optional<Json> parsed = parse_json_answer(response->body);
  if (!parsed) return facts;
  const Json& profile = *parsed;
  if (const Json* id = member_path(profile, {"id"})) read_i64(*id, facts.user_id);
  // The nickname under kakao_account decides even when it is not a text;
  // the older properties count only when that member is absent.
  if (const Json* nickname = member_path(profile, {"kakao_account", "profile", "nickname"})) {
    if (nickname->is_string()) facts.nickname = nickname->get<std::string>();
  } else if (const Json* old = member_path(profile, {"properties", "nickname"}); old && old->is_string()) {
    facts.nickname = old->get<std::string>();
  }
  return facts;
}

ConnectResult connect_kakao_account(SharedConnectStatus& status, std::uint64_t attempt, const ConnectIo& io) {
  const std::string client_id(trim(io.settings.client_id));
  if (client_id.empty()) return Failed{std::string(kNoClientId)};
  if (!io.settings.relay_base) return Failed{std::string(kNoRelay)};
  // A guessable state would let another page finish the sign-in with its
  // own code, so without the system's random bytes nothing starts.
  const std::optional<std::string> random = io.random_bytes(STATE_BYTES);
  if (!random || random->size() != STATE_BYTES) return Failed{std::string(kNoRandom)};
  const std::string state = hex_encode(*random);
  const std::string address = authorize_url(io.settings.auth_base, client_id, state);

  Callback callback;
  {
    std::optional<std::jthread> opener;
    Listeners listeners(status, attempt);
    if (!listeners.claimed()) {
      callback = callback_error(kCancelled);
    } else if (!open_listeners(io, listeners)) {
      // Whoever holds the port would be handed the code: no sign-in page.
      callback = callback_error(fill(kPortTaken, std::to_string(CALLBACK_PORT)));
    } else {
      opener.emplace(open_authorize_url, std::cref(io), address);
      callback = wait_for_callback(status, attempt, io, listeners.open, state);
    }
  }
  if (!callback.code) return Failed{callback.error};
  CallbackConnection& browser = *callback.browser;

  const Json body = {{"code", *callback.code}, {"redirect_uri", std::string(REDIRECT_URI)}};
  std::variant<Json, std::string> answer = io.account.relay_post_json("/auth/token", body);
  if (const std::string* error = std::get_if<std::string>(&answer)) {
    const std::string shown = without_code(*error, *callback.code);
    send_callback_page(browser, false, shown);
    return Failed{shown};
  }
  std::optional<Account> account = io.account.parse_token_response(std::get<Json>(answer));
  if (!account) {
    send_callback_page(browser, false, kNoToken);
    return Failed{std::string(kNoToken)};
  }

  const ProfileFacts profile = read_profile(io.http_request(
      "GET", io.settings.user_api_base + "/v2/user/me", {{"Authorization", "Bearer " + account->access_token}}, ""));
  account->nickname = profile.nickname;
  account->user_id = profile.user_id;
  account->connected_at = io.unix_now();
  // Reporting success for an account that is not on disk would leave the
  // user connected only until the window closes.
  if (!io.account.save_account(*account)) {
    send_callback_page(browser, false, kNotSaved);
    return Failed{std::string(kNotSaved)};
  }
  send_callback_page(browser, true, fill(kConnectedPage, profile.nickname));
  return Connected{profile.nickname};
}

void kakao_connect_worker(const ConnectStatusPtr& status, std::uint64_t attempt, const ConnectIo& io) {
  ConnectStatus outcome;
  try {
    outcome =
        std::visit([](auto result) -> ConnectStatus { return result; }, connect_kakao_account(*status, attempt, io));
  } catch (...) {
    outcome = Failed{fallback_error_text()};
  }
  status->finish(attempt, std::move(outcome));
}

void start_kakao_connect(const ConnectStatusPtr& status, ConnectIo io) {
  const std::optional<std::uint64_t> attempt = status->begin();
  if (!attempt) return;
  spawn_detached([status, attempt = *attempt, io = std::move(io)] { kakao_connect_worker(status, attempt, io); });
}

void reset_connect_status(const ConnectStatusPtr& status) { status->set(connect_state::Idle{}); }

bool kakao_login_available(const ConnectSettings& settings) {
  return !trim(settings.client_id).empty() && settings.relay_base.has_value();
}

bool kakao_login_available() { return kakao_login_available(build_connect_settings()); }

AccountIo kakao_account_io() {
  AccountIo io;
  io.relay_post_json = [](std::string_view path, const Json& body) { return relay_post_json(path, body); };
  io.parse_token_response = [](const Json& answer) { return parse_token_response(answer, std::nullopt); };
  io.save_account = [](const Account& account) { return save_account(account); };
  return io;
}

}  // namespace virtak
