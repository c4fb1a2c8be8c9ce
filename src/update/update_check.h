#pragma once
// The update check: the signed manifest of the update service, fetched at
// most once every 20 hours unless forced, verified against the key built
// into the program and remembered in update.json.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/http.h"
#include "update/manifest.h"
#include "update/update_info.h"

namespace virtak {

inline constexpr std::int64_t UPDATE_CACHE_SECONDS = 72000;

inline constexpr std::string_view kCheckOfflineMessage =
    "업데이트 정보를 가져오지 못했습니다. 인터넷 연결을 확인해 주세요.";
inline constexpr std::string_view kCheckSignatureMessage = "업데이트 정보의 서명이 올바르지 않습니다.";
inline constexpr std::string_view kCheckInvalidMessage = "업데이트 정보가 올바르지 않습니다.";
// "업데이트 정보를 가져오지 못했습니다 (HTTP 200)."
std::string check_http_message(std::uint32_t status);

// The signed text checked with the key built into the program and the system's
// cryptography: the payload's bytes, or none.
std::optional<std::string> verify_signed_payload(std::string_view text);

using UpdateCheckResult = std::variant<UpdateInfo, std::string>;  // the record or an error text

struct UpdateCheckIo {
  std::function<HttpResult(std::string_view address)> fetch;
  std::function<std::int64_t()> now;
  std::function<UpdateInfo()> load;
  std::function<void(const UpdateInfo&)> save;
  std::function<std::optional<std::string>(std::string_view signed_text)> verify;
};
UpdateCheckIo system_update_check_io();

// True when `checked` is recent enough to skip the request; a time in the
// future or beyond the signed range is stale.
bool update_cache_fresh(std::uint64_t checked, std::int64_t now);

UpdateCheckResult check_for_update(bool force, const UpdateCheckIo& io);
UpdateCheckResult check_for_update(bool force);

}  // namespace virtak
