#pragma once
// How a request to the Kakao Local and Map service is authorised: the
// user's own REST key sent straight to the service, or a connected account's
// access token sent through the relay. Computed anew for every look-up.
#include <string>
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

}  // namespace virtak
