/*
 * Decides how each Kakao request is authorised, and talks to the relay when a token must be
 * refreshed. kakao_auth prefers the user's own key. Otherwise it loads the stored account and, if
 * the access token is within the refresh margin of expiry, refreshes it through relay_post_json
 * while holding the shared refresh lock. The answer is read by parse_token_response and saved only
 * if the stored account has not changed meanwhile. kakao_api_url and kakao_auth_header turn the
 * chosen variant into the request address and header. The product's I/O bundle is built once and
 * kept for the life of the process, like the lock.
 */
#include "online/kakao_auth.h"

#include <limits>

#include "base/json_answer.h"
#include "base/overloaded.h"
#include "base/time_text.h"
#include "base/unicode.h"
#include "endpoints.h"

namespace virtak {
namespace {

constexpr std::int64_t kMaxTime = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinTime = std::numeric_limits<std::int64_t>::min();

// Stored and served times are whatever the file or the relay says; the
// arithmetic on them must hold at either end of the range.
std::int64_t add_saturating(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  // On overflow the true sum lies past the end on the side of b's sign. So now plus an expires_in
  // near the maximum saturates to kMaxTime instead of wrapping to a past time that would read as
  // expired.
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? kMaxTime : kMinTime;
  return r;
}

std::int64_t sub_saturating(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  // Subtracting a negative b can only overflow upward, and a positive b only downward. An expiry
  // of kMinTime minus a positive now gives kMinTime, which reads as not fresh.
  if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? kMaxTime : kMinTime;
  return r;
}

bool access_still_fresh(const Account& a, std::int64_t now) {
  // More than the margin must remain: with a margin of 300, a token expiring at now+300 is
  // refreshed, one at now+301 is not.
  return sub_saturating(a.access_expires_at, now) > kakao::REFRESH_MARGIN_SECONDS;
}

// A lifetime member as a signed 64-bit count of seconds, else the fallback.
std::int64_t lifetime(const Json& answer, const char* key, std::int64_t fallback) {
  auto it = answer.find(key);
  std::int64_t seconds = fallback;
  // A member that is missing, or that read_i64 rejects, gives the fallback rather than a partial
  // value.
  if (it == answer.end() || !read_i64(*it, seconds)) return fallback;
  return seconds;
}

std::mutex& refresh_lock() {
  static auto* const m = new std::mutex;  // never destroyed: workers may outlive exit
  return *m;
}

// Index 1 names the error-text alternative outright, so the text can never be taken as a JSON
// string value.
RelayResult relay_error(std::string text) { return RelayResult(std::in_place_index<1>, std::move(text)); }

}  // namespace

std::optional<std::string> relay_base_from(std::string_view setting) {
  std::string_view base = trim(setting);
  while (!base.empty() && base.back() == '/') base.remove_suffix(1);
  if (base.empty()) return std::nullopt;
  return std::string(base);
}

std::optional<std::string> relay_base_url() { return relay_base_from(endpoints::kRelayBaseUrl); }

std::string kakao_api_url(const KakaoAuth& auth, std::string_view path) {
  return std::visit(Overloaded{
                        [](const kakao::NoAuth&) { return std::string(); },
                        [&](const kakao::OwnKey&) { return std::string(endpoints::kKakaoApiBase) + std::string(path); },
                        [&](const kakao::Relay& r) { return r.base + "/kakao" + std::string(path); },
                    },
                    auth);
}

std::string kakao_auth_header(const KakaoAuth& auth) {
  return std::visit(Overloaded{
                        [](const kakao::NoAuth&) { return std::string(); },
                        [](const kakao::OwnKey& k) { return "KakaoAK " + k.key; },
                        [](const kakao::Relay& r) { return "Bearer " + r.access_token; },
                    },
                    auth);
}

KakaoIo product_kakao_io() {
  KakaoIo io;
  io.http = product_http();
  io.now = [] { return unix_now(); };
  // Read once here. The product bundle itself is built once in shared_product_io, so every later
  // call sees this same base.
  io.relay_base = relay_base_url();
  io.accounts = &account_store();
  io.refresh_lock = &refresh_lock();
  return io;
}

namespace {

const KakaoIo& shared_product_io() {
  static const KakaoIo* const io = new KakaoIo(product_kakao_io());  // never destroyed: workers may outlive exit
  return *io;
}

}  // namespace

RelayResult relay_post_json(const KakaoIo& io, std::string_view path, const Json& body) {
  // Without a relay, no request is attempted.
  if (!io.relay_base) return relay_error("중계 서버 주소가 없는 빌드입니다");
  // An indent of -1 gives compact output, and the replace handler substitutes invalid UTF-8 in the
  // body instead of throwing.
  const std::string text = body.dump(-1, ' ', false, Json::error_handler_t::replace);
  HttpResult result = io.http("POST", *io.relay_base + std::string(path), {{"Content-Type", "application/json"}}, text);
  if (const std::string* error = std::get_if<std::string>(&result)) return relay_error(*error);
  const HttpResponse& response = std::get<HttpResponse>(result);
  // A 200 whose body is not JSON still counts as success, with a null value that
  // parse_token_response then rejects.
  Json answer = parse_json_answer(response.body).value_or(nullptr);
  if (response.status == 200) return RelayResult(std::in_place_index<0>, std::move(answer));
  std::string detail;
  if (answer.is_object()) {
    // The description, when present at all, wins even if it is not a text.
    auto it = answer.find("error_description");
    if (it == answer.end()) it = answer.find("error");
    if (it != answer.end() && it->is_string()) detail = it->get<std::string>();
  }
  // Gives, for example, "중계 서버 오류 401 invalid_grant". Without a detail the text ends in a blank
  // after the status.
  return relay_error("중계 서버 오류 " + std::to_string(response.status) + " " + detail);
}

RelayResult relay_post_json(std::string_view path, const Json& body) {
  return relay_post_json(shared_product_io(), path, body);
}

std::optional<Account> parse_token_response(const Json& answer, const std::optional<Account>& previous,
                                            std::int64_t now) {
  if (!answer.is_object()) return std::nullopt;
  auto token = answer.find("access_token");
  if (token == answer.end() || !token->is_string()) return std::nullopt;
  // Only the identity and refresh fields carry over; the access token and its expiry always come
  // from the answer.
  Account a;
  if (previous) {
    a.nickname = previous->nickname;
    a.user_id = previous->user_id;
    a.refresh_token = previous->refresh_token;
    a.refresh_expires_at = previous->refresh_expires_at;
    a.connected_at = previous->connected_at;
  }
  a.access_token = token->get<std::string>();
  // With now at 1000 and expires_in at 3600 the expiry is 4600. Without expires_in it is 1000 +
  // 21599.
  a.access_expires_at = add_saturating(now, lifetime(answer, "expires_in", kakao::DEFAULT_ACCESS_LIFETIME_SECONDS));
  auto refresh = answer.find("refresh_token");
  // Without a new refresh token the previous one and its expiry stay. With no previous account it
  // stays empty, which kakao_auth treats as unable to refresh.
  if (refresh != answer.end() && refresh->is_string()) {
    a.refresh_token = refresh->get<std::string>();
    a.refresh_expires_at =
        add_saturating(now, lifetime(answer, "refresh_token_expires_in", kakao::DEFAULT_REFRESH_LIFETIME_SECONDS));
  }
  return a;
}

std::optional<Account> parse_token_response(const Json& answer, const std::optional<Account>& previous) {
  return parse_token_response(answer, previous, unix_now());
}

KakaoAuth kakao_auth(const Config& config, const KakaoIo& io) {
  const std::string_view key = trim(config.kakao_key);
  // A set key wins even while an account is connected.
  if (!key.empty()) return kakao::OwnKey{std::string(key)};
  if (!io.relay_base) return kakao::NoAuth{};
  std::optional<Account> account = io.accounts->load();
  if (!account) return kakao::NoAuth{};
  // Fast path: a fresh token needs no lock and no request.
  if (access_still_fresh(*account, io.now())) return kakao::Relay{*io.relay_base, account->access_token};

  std::lock_guard refreshing(*io.refresh_lock);
  // Whoever held the lock before us may have refreshed already.
  account = io.accounts->load();
  if (!account) return kakao::NoAuth{};
  const std::int64_t now = io.now();
  if (access_still_fresh(*account, now)) return kakao::Relay{*io.relay_base, account->access_token};
  // A refresh expiry equal to now already counts as expired.
  if (account->refresh_token.empty() || account->refresh_expires_at <= now) return kakao::NoAuth{};

  Json body = Json::object();
  body["refresh_token"] = account->refresh_token;
  RelayResult answer = relay_post_json(io, "/auth/refresh", body);
  const Json* token_answer = std::get_if<Json>(&answer);
  if (token_answer == nullptr) return kakao::NoAuth{};
  // The clock is read again after the request, so the new lifetimes count from the moment the
  // answer arrived.
  std::optional<Account> refreshed = parse_token_response(*token_answer, account, io.now());
  if (!refreshed) return kakao::NoAuth{};

  // The settings process may have connected another account or disconnected
  // while the request was under way; then the file wins over the refresh.
  std::optional<Account> stored = io.accounts->save_if_unchanged(*account, *refreshed);
  if (!stored) return kakao::NoAuth{};
  // When the file held something else, that account's token is used only if it is itself still
  // fresh; no second refresh is tried.
  if (*stored != *refreshed && !access_still_fresh(*stored, io.now())) return kakao::NoAuth{};
  return kakao::Relay{*io.relay_base, stored->access_token};
}

KakaoAuth kakao_auth(const Config& config) { return kakao_auth(config, shared_product_io()); }

}  // namespace virtak
