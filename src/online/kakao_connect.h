#pragma once
// Connecting a Kakao account: the browser signs in at Kakao, comes back to a
// listener of ours on the loopback addresses with a code, the relay turns the
// code into tokens, and the account is stored. Runs on a worker thread of the
// settings process; the window follows it through the shared status.
#include <chrono>
#include <condition_variable>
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
#include "online/callback_listener.h"

namespace virtak {

inline constexpr std::uint16_t CALLBACK_PORT = 53682;
inline constexpr std::string_view REDIRECT_URI = "http://localhost:53682/kakao/callback";
inline constexpr std::int64_t CONNECT_DEADLINE_SECONDS = 300;
inline constexpr std::chrono::milliseconds ACCEPT_PAUSE_MS{120};
inline constexpr std::chrono::milliseconds RECEIVE_TIMEOUT_MS{5000};
inline constexpr std::chrono::milliseconds BROWSER_DELAY_MS{150};
// How long a new attempt waits for a cancelled one to close its listeners:
// one pass, a request being read and the page being sent.
inline constexpr std::chrono::milliseconds LISTENER_HANDOVER_MS{8000};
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

// The status shared by the settings window and the connection workers. Each
// connection is one attempt with its own number, so a worker cancelled just
// before the next attempt began never takes that attempt's "Running" for its
// own. The mutex is held only to read or replace the state, never across a
// wait on the network.
class SharedConnectStatus {
 public:
  ConnectStatus get() const {
    std::lock_guard lock(mu_);
    return status_;
  }
  // Idle cancels the running attempt.
  void set(ConnectStatus status) {
    std::lock_guard lock(mu_);
    status_ = std::move(status);
    changed_.notify_all();
  }
  // Some attempt is running.
  bool running() const {
    std::lock_guard lock(mu_);
    return std::holds_alternative<connect_state::Running>(status_);
  }
  // `attempt` is the attempt running: neither cancelled nor followed by another.
  bool running(std::uint64_t attempt) const {
    std::lock_guard lock(mu_);
    return running_locked(attempt);
  }
  // Becomes Running for a new attempt and answers its number; none while
  // one runs.
  std::optional<std::uint64_t> begin() {
    std::lock_guard lock(mu_);
    if (std::holds_alternative<connect_state::Running>(status_)) return std::nullopt;
    status_ = connect_state::Running{};
    return ++attempt_;
  }
  // An attempt's outcome counts only while it is still the one running;
  // after a cancel it is dropped.
  bool finish(std::uint64_t attempt, ConnectStatus outcome) {
    std::lock_guard lock(mu_);
    if (!running_locked(attempt)) return false;
    status_ = std::move(outcome);
    return true;
  }
  // The callback port passes from one attempt to the next: waits at most
  // `wait` for an earlier attempt to let go of its listeners, then takes
  // them over. False when `attempt` was cancelled meanwhile.
  bool claim_listeners(std::uint64_t attempt, std::chrono::milliseconds wait) {
    std::unique_lock lock(mu_);
    changed_.wait_for(lock, wait, [&] { return listener_holders_ == 0 || !running_locked(attempt); });
    if (!running_locked(attempt)) return false;
    // After the wait ran out the port may still be held: opening it then fails.
    ++listener_holders_;
    return true;
  }
  void release_listeners() {
    std::lock_guard lock(mu_);
    --listener_holders_;
    changed_.notify_all();
  }

 private:
  bool running_locked(std::uint64_t attempt) const {
    return attempt == attempt_ && std::holds_alternative<connect_state::Running>(status_);
  }

  mutable std::mutex mu_;
  std::condition_variable changed_;
  ConnectStatus status_;
  std::uint64_t attempt_ = 0;  // the newest attempt begun
  int listener_holders_ = 0;   // attempts between claiming and releasing the listeners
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
  // A non-blocking listener, or why the address cannot be listened on.
  std::function<ListenerOpening(LoopbackAddress address, std::uint16_t port)> open_listener;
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

// One whole connection, attempt `attempt` of `status`; the nickname or the
// user's message. Ends early when that attempt stops running.
ConnectResult connect_kakao_account(SharedConnectStatus& status, std::uint64_t attempt, const ConnectIo& io);

// The worker's body: the connection, then its outcome into the status unless
// the attempt was cancelled meanwhile. Nothing thrown leaves it.
void kakao_connect_worker(const ConnectStatusPtr& status, std::uint64_t attempt, const ConnectIo& io);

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
