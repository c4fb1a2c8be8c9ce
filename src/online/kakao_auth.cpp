#include "online/kakao_auth.h"

#include "base/unicode.h"
#include "endpoints.h"

namespace virtak {

std::optional<std::string> relay_base_url() {
  std::string base(trim(endpoints::kRelayBaseUrl));
  while (!base.empty() && base.back() == '/') base.pop_back();
  if (base.empty()) return std::nullopt;
  return base;
}

std::string kakao_api_url(const KakaoAuth& auth, std::string_view path) {
  if (const auto* relay = std::get_if<kakao::Relay>(&auth)) return relay->base + "/kakao" + std::string(path);
  return std::string(endpoints::kKakaoApiBase) + std::string(path);
}

std::string kakao_auth_header(const KakaoAuth& auth) {
  if (const auto* own = std::get_if<kakao::OwnKey>(&auth)) return "KakaoAK " + own->key;
  if (const auto* relay = std::get_if<kakao::Relay>(&auth)) return "Bearer " + relay->access_token;
  return {};
}

}  // namespace virtak
