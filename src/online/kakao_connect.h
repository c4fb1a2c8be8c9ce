#pragma once
// Connecting a Kakao account: the browser signs in at Kakao, comes back to a
// listener of ours on the loopback addresses with a code, the relay turns the
// code into tokens, and the account is stored. Runs on a worker thread of the
// settings process; the window follows it through the shared status.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/http.h"
#include "base/json_strict.h"
#include "online/account.h"

namespace virtak {

inline constexpr std::uint16_t CALLBACK_PORT = 53682;
inline constexpr std::string_view REDIRECT_URI = "http://localhost:53682/kakao/callback";
inline constexpr std::int64_t CONNECT_DEADLINE_SECONDS = 300;
inline constexpr std::chrono::milliseconds ACCEPT_PAUSE_MS{120};
inline constexpr std::chrono::milliseconds RECEIVE_TIMEOUT_MS{5000};
inline constexpr std::chrono::milliseconds BROWSER_DELAY_MS{150};
inline constexpr std::string_view DEFAULT_NICKNAME = "카카오 계정";
inline constexpr std::size_t STATE_BYTES = 16;

namespace connect_state {
struct Idle {
  bool operator==(const Idle&) const = default;
};
struct Running {
  bool operator==(const Running&) const = default;
};
struct Connected {
  std::string nickname;
  bool operator==(const Connected&) const = default;
};
struct Failed {
  std::string message;  // shown to the user as it is
  bool operator==(const Failed&) const = default;
};
}  // namespace connect_state

// Where a connection stands, as the settings window shows it.
using ConnectStatus =
    std::variant<connect_state::Idle, connect_state::Running, connect_state::Connected, connect_state::Failed>;

// The status shared by the settings window and the connection worker. The
// mutex is held only to read or replace the whole state, never across a wait.
class SharedConnectStatus {
 public:
  ConnectStatus get() const {
    std::lock_guard lock(mu_);
    return status_;
  }
  void set(ConnectStatus status) {
    std::lock_guard lock(mu_);
    status_ = std::move(status);
  }
  bool running() const {
    std::lock_guard lock(mu_);
    return std::holds_alternative<connect_state::Running>(status_);
  }
  // Becomes Running unless it already is; false when a connection runs.
  bool begin() {
    std::lock_guard lock(mu_);
    if (std::holds_alternative<connect_state::Running>(status_)) return false;
    status_ = connect_state::Running{};
    return true;
  }
  // A worker's outcome counts only while the status is still Running; after
  // a cancel it is dropped.
  bool finish(ConnectStatus outcome) {
    std::lock_guard lock(mu_);
    if (!std::holds_alternative<connect_state::Running>(status_)) return false;
    status_ = std::move(outcome);
    return true;
  }

 private:
  mutable std::mutex mu_;
  ConnectStatus status_;
};

using ConnectStatusPtr = std::shared_ptr<SharedConnectStatus>;
inline ConnectStatusPtr make_connect_status() { return std::make_shared<SharedConnectStatus>(); }

// The build's sign-in settings.
struct ConnectSettings {
  std::string client_id;                  // as built, blanks allowed around it
  std::optional<std::string> relay_base;  // none: this build has no relay
  std::string auth_base;                  // origin of the sign-in page
  std::string user_api_base;              // origin of the Kakao user service
};
ConnectSettings build_connect_settings();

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

// The stored-account side, the same functions the token refresh uses.
struct AccountIo {
  // POST of a JSON body to a relay path: the answer, or the error text.
  std::function<std::variant<Json, std::string>(std::string_view path, const Json& body)> relay_post_json;
  // A token answer read into an account without a previous one; none when it
  // carries no access token.
  std::function<std::optional<Account>(const Json& answer)> parse_token_response;
  // Stores the account; false when it could not be written.
  std::function<bool(const Account& account)> save_account;
};

// Everything a connection needs from outside; replaced by fakes in tests.
struct ConnectIo {
  ConnectSettings settings;
  AccountIo account;
  // Bytes of the system's preferred cryptographic generator; none when it fails.
  std::function<std::optional<std::string>(std::size_t count)> random_bytes;
  std::function<void(const std::string& address)> open_browser;
  // None when the address cannot be listened on.
  std::function<std::optional<CallbackListener>(LoopbackAddress address, std::uint16_t port)> open_listener;
  std::function<HttpResult(std::string_view method, std::string_view address, const HttpHeaders& headers,
                           std::string_view body)>
      http_request;
  std::function<std::chrono::steady_clock::time_point()> now = [] { return std::chrono::steady_clock::now(); };
  std::function<std::int64_t()> unix_now;
  std::function<void(std::chrono::milliseconds)> sleep;
};

// The Kakao sign-in page for this build, this client and this state.
std::string authorize_url(std::string_view auth_base, std::string_view client_id, std::string_view state);

// What the profile of the Kakao user service gives the account.
struct ProfileFacts {
  std::int64_t user_id = 0;
  std::string nickname{DEFAULT_NICKNAME};
  bool operator==(const ProfileFacts&) const = default;
};
// The answer to the profile request; any failure gives the defaults.
ProfileFacts read_profile(const HttpResult& answer);

using ConnectResult = std::variant<connect_state::Connected, connect_state::Failed>;

// One whole connection; the nickname or the user's message. Ends early when
// the status stops being Running.
ConnectResult connect_kakao_account(const SharedConnectStatus& status, const ConnectIo& io);

// The worker's body: the connection, then its outcome into the status unless
// it was cancelled meanwhile. Nothing thrown leaves it.
void kakao_connect_worker(const ConnectStatusPtr& status, const ConnectIo& io);

// "카카오 계정 연결" and "다시 연결": starts a connection unless one runs.
void start_kakao_connect(const ConnectStatusPtr& status, ConnectIo io);
// "취소" (and after a disconnection): back to Idle whatever the state; a
// waiting worker ends at its next pass.
void reset_connect_status(const ConnectStatusPtr& status);

// This build has a client id and a relay.
bool kakao_login_available(const ConnectSettings& settings);
bool kakao_login_available();

// The stored account's refresh token has a known expiry that has passed, so
// only a new sign-in can renew it.
inline bool account_needs_reconnect(const std::optional<Account>& account, std::int64_t now) {
  return account && account->refresh_expires_at > 0 && account->refresh_expires_at <= now;
}

// The account file and the relay of this build.
AccountIo kakao_account_io();

}  // namespace virtak
