#pragma once
// How a request to the Kakao Local and Map service is authorised: the
// user's own REST key sent straight to the service, or a connected account's
// access token sent through the relay. Computed anew for every look-up.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/json_strict.h"
#include "core/config.h"
#include "online/account.h"
#include "online/http_call.h"

namespace virtak {

namespace kakao {

struct OwnKey {
  std::string key;  // trimmed kakao_key
  bool operator==(const OwnKey&) const = default;
};

struct Relay {
  std::string base;          // relay base address, no trailing "/"
  std::string access_token;  // the account's current token
  bool operator==(const Relay&) const = default;
};

struct NoAuth {
  bool operator==(const NoAuth&) const = default;
};

// An access token this close to its expiry is refreshed first.
inline constexpr std::int64_t REFRESH_MARGIN_SECONDS = 300;
// Lifetimes assumed when a token answer does not give them.
inline constexpr std::int64_t DEFAULT_ACCESS_LIFETIME_SECONDS = 21599;
inline constexpr std::int64_t DEFAULT_REFRESH_LIFETIME_SECONDS = 5184000;  // 60 days

}  // namespace kakao

using KakaoAuth = std::variant<kakao::NoAuth, kakao::OwnKey, kakao::Relay>;

inline bool has_auth(const KakaoAuth& auth) { return !std::holds_alternative<kakao::NoAuth>(auth); }

// A relay base setting made usable: trimmed, trailing "/" removed; none when
// nothing is left.
std::optional<std::string> relay_base_from(std::string_view setting);
// The relay of this build; none when it has none.
std::optional<std::string> relay_base_url();

// The address of a Kakao request; `path` starts with "/" and carries its
// query. Empty for NoAuth.
std::string kakao_api_url(const KakaoAuth& auth, std::string_view path);
// The Authorization header value. Empty for NoAuth.
std::string kakao_auth_header(const KakaoAuth& auth);

// What the relay operations and the refresh touch; the product's forms use
// http_request, unix_now, the process's account store and its refresh lock.
struct KakaoIo {
  HttpCall http;
  std::function<std::int64_t()> now;
  std::optional<std::string> relay_base;
  AccountStore* accounts = nullptr;
  // Held across one refresh so that one process sends one request at a time.
  std::mutex* refresh_lock = nullptr;
};
KakaoIo product_kakao_io();

// A JSON value, or an error text shown to the user as it is.
using RelayResult = std::variant<Json, std::string>;

// POSTs `body` (compact JSON) to the relay at `path` ("/auth/token",
// "/auth/refresh"). Status 200 gives the parsed answer (null when it is not
// JSON); anything else an error text.
RelayResult relay_post_json(const KakaoIo& io, std::string_view path, const Json& body);
RelayResult relay_post_json(std::string_view path, const Json& body);

// The account a token answer describes, carrying over what the answer does
// not change from `previous`. None without a string "access_token".
std::optional<Account> parse_token_response(const Json& answer, const std::optional<Account>& previous,
                                            std::int64_t now);
std::optional<Account> parse_token_response(const Json& answer, const std::optional<Account>& previous);

// The user's own key when set, else the connected account's token,
// refreshed through the relay when it is about to expire; NoAuth when
// neither works. May block for one relay request.
KakaoAuth kakao_auth(const Config& config, const KakaoIo& io);
KakaoAuth kakao_auth(const Config& config);

}  // namespace virtak
