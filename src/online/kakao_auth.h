#pragma once
// How a request to the Kakao Local and Map service is authorised: the
// user's own REST key sent straight to the service, or a connected account's
// access token sent through the relay. Computed anew for every look-up.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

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

}  // namespace kakao

using KakaoAuth = std::variant<kakao::NoAuth, kakao::OwnKey, kakao::Relay>;

inline bool has_auth(const KakaoAuth& auth) { return !std::holds_alternative<kakao::NoAuth>(auth); }

// The relay base address of this build without surrounding blanks and
// trailing "/"; none when the build has no relay.
std::optional<std::string> relay_base_url();
// Where a request for `path` (from "/", query included) goes: the service
// itself for an own key, the relay's "/kakao" forwarding for an account.
// Not for NoAuth.
std::string kakao_api_url(const KakaoAuth& auth, std::string_view path);
// The Authorization header value: "KakaoAK {key}" or "Bearer {token}".
std::string kakao_auth_header(const KakaoAuth& auth);

}  // namespace virtak
