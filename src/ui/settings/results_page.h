#pragma once
// What the Search results page decides besides drawing: the Kakao row's text
// and buttons, the key labels, the line under the API card, the category
// tables, and the account actions behind the Kakao buttons.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/categories.h"
#include "online/account.h"
#include "online/kakao_connect.h"
#include "ui/common/premultiplied.h"
#include "ui/settings/settings_workers.h"

namespace virtak {

inline constexpr Rgba8 kKakaoYellow{254, 229, 0, 255};
inline constexpr Rgba8 kKakaoLabel{25, 25, 25, 255};
inline constexpr Rgba8 kFailureRed{255, 69, 58, 255};

// Not empty once white space is trimmed from both ends.
bool key_present(std::string_view key);
// The Kakao buttons show only for a build that can connect and a user
// without a key of their own.
bool kakao_offered(std::string_view own_kakao_key, bool login_available);

struct KakaoRowFacts {
  bool own_key_set = false;
  ConnectStatus status;
  std::optional<Account> account;
  bool login_available = false;
  std::int64_t now = 0;  // Unix seconds
};

// The "카카오 (장소·지도)" row's description: the first rule that applies.
std::string kakao_status_text(const KakaoRowFacts& facts);

enum class KakaoButtons {
  None,                    // not offered
  Cancel,                  // "취소" with the spinner beside it
  Connect,                 // "카카오 계정 연결"
  Disconnect,              // "연결 해제"
  DisconnectAndReconnect,  // "연결 해제" and, left of it, "다시 연결"
};
KakaoButtons kakao_buttons(bool offered, const ConnectStatus& status, const std::optional<Account>& account,
                           std::int64_t now);

// "인증키 입력됨" or "인증키 필요".
std::string_view key_status_text(bool present);

// Shown after "연결 해제" while the account file could not be removed (and
// the account therefore stays connected).
inline constexpr std::string_view kAccountFileKept = "계정 파일을 지우지 못했습니다. 잠시 후 다시 시도해 주세요.";

struct ResultLine {
  std::string text;
  Rgba8 colour;
};
// The line under the API card: that the account file stayed after "연결 해제"
// while the account is still stored, else how the last connection ended;
// none otherwise.
std::optional<ResultLine> connect_result_line(const ConnectStatus& status, bool account_file_kept);

// The data-portal key card's description, beginning with the portal's site name.
std::string portal_key_description();

struct CategoryRow {
  std::string_view title;
  std::string_view example;  // empty for the "이 PC" rows
  std::size_t category;
};
extern const std::array<CategoryRow, 3> kOnlineCategoryRows;
extern const std::array<CategoryRow, 13> kLocalCategoryRows;

// "모두 선택" and "모두 해제": all sixteen switches, the online ones included.
void set_all_categories(Categories& categories, bool on);

// "카카오 계정 연결" and "다시 연결": a connection on a worker that `workers`
// counts, unless one runs already.
void start_connection(const ConnectStatusPtr& status, ConnectIo io, WorkerTracker& workers);

// "연결 해제" without waiting on the network: the account file goes at once
// and the status returns to Idle (dropping its message); the unlink request
// is handed to `unlink_later` with a copy of the account's access token
// (not called when there was no account or no token). False when the file
// could not be removed: the account stays and no unlink is sent.
bool disconnect_account(AccountStore& store, SharedConnectStatus& status,
                        const std::function<void(std::string access_token)>& unlink_later);

}  // namespace virtak
