/*
 * Decides what the Search results page shows and does, apart from drawing. It picks the Kakao text
 * and buttons by a fixed order of checks on a snapshot of the connection status and the stored
 * account. It also builds the result line and the category tables, and runs the account actions on
 * the shared status.
 */
#include "ui/settings/results_page.h"

#include <utility>
#include <variant>

#include "base/unicode.h"
#include "endpoints.h"
#include "ui/settings/settings_palette.h"

namespace virtak {

// A key made only of spaces counts as absent.
bool key_present(std::string_view key) { return !trim(key).empty(); }

bool kakao_offered(std::string_view own_kakao_key, bool login_available) {
  return login_available && !key_present(own_kakao_key);
}

std::string kakao_status_text(const KakaoRowFacts& facts) {
  // The checks go in this order: own key, then a running sign-in, then no account (split by login
  // support), then an expired account, else connected.
  if (facts.own_key_set) return "직접 입력한 REST API 키 사용 중";
  if (std::holds_alternative<connect_state::Running>(facts.status)) return "브라우저에서 카카오 로그인을 마쳐 주세요…";
  if (!facts.account) {
    return facts.login_available ? "연결 안 됨 · 계정만 연결하면 키 없이 사용"
                                 : "이 빌드는 계정 연결 미지원 · 고급에서 키 입력";
  }
  if (account_needs_reconnect(facts.account, facts.now)) {
    return facts.account->nickname + " · 연결이 만료되었습니다. 다시 연결해 주세요.";
  }
  return facts.account->nickname + " 님의 카카오 계정으로 연결됨";
}

KakaoButtons kakao_buttons(bool offered, const ConnectStatus& status, const std::optional<Account>& account,
                           std::int64_t now) {
  // Same order as the text, except that an own key or a build without login hides every button
  // first.
  if (!offered) return KakaoButtons::None;
  if (std::holds_alternative<connect_state::Running>(status)) return KakaoButtons::Cancel;
  if (!account) return KakaoButtons::Connect;
  return account_needs_reconnect(account, now) ? KakaoButtons::DisconnectAndReconnect : KakaoButtons::Disconnect;
}

std::string_view key_status_text(bool present) { return present ? "인증키 입력됨" : "인증키 필요"; }

std::optional<ResultLine> connect_result_line(const ConnectStatus& status, bool account_file_kept) {
  // The file-kept message comes first, so a Connected or Failed result stays hidden behind it.
  if (account_file_kept) return ResultLine{std::string(kAccountFileKept), kFailureRed};
  if (const auto* connected = std::get_if<connect_state::Connected>(&status)) {
    return ResultLine{connected->nickname + " 님의 카카오 계정을 연결했습니다.", kStatusGreen};
  }
  if (const auto* failed = std::get_if<connect_state::Failed>(&status)) {
    return ResultLine{"카카오 연결 실패: " + failed->message, kFailureRed};
  }
  return std::nullopt;
}

std::string portal_key_description() {
  return std::string(endpoints::kDataPortalSite) + "에서 주식시세정보·지수시세정보 활용신청 후 받은 일반 인증키";
}

// The online rows are drawn in a card of their own; their category values index the same
// Categories as the local rows.
const std::array<CategoryRow, 3> kOnlineCategoryRows = {{
    {"환율", "100달러, 5만원 엔화, 1000엔처럼 입력", category::kCurrency},
    {"주식", "SK하이닉스, 코스피처럼 입력 (공공데이터포털 인증키 필요)", category::kStocks},
    {"지도", "두산에너빌리티 위치처럼 입력 (카카오 연결 필요)", category::kPlaces},
}};

const std::array<CategoryRow, 13> kLocalCategoryRows = {{
    {"응용 프로그램", "", category::kApps},
    {"시스템 설정", "", category::kSystem},
    {"계산기", "", category::kCalculator},
    {"문서", "", category::kDocuments},
    {"PDF 문서", "", category::kPdf},
    {"스프레드시트", "", category::kSpreadsheets},
    {"프레젠테이션", "", category::kPresentations},
    {"이미지", "", category::kImages},
    {"동영상", "", category::kVideos},
    {"음악", "", category::kMusic},
    {"폴더", "", category::kFolders},
    {"기타 파일", "", category::kOther},
    {"웹 검색", "", category::kWeb},
}};

void set_all_categories(Categories& categories, bool on) {
  // Walks indices 0 to kCategoryCount − 1 rather than the tables, so every index in that range is
  // set.
  for (std::size_t i = 0; i < kCategoryCount; ++i) categories.set(i, on);
}

void start_connection(const ConnectStatusPtr& status, ConnectIo io, WorkerTracker& workers) {
  // begin gives no attempt when a connection is already running; otherwise its attempt number goes
  // to the worker.
  const std::optional<std::uint64_t> attempt = status->begin();
  if (!attempt) return;
  // The lambda copies the status pointer and moves io in, so the worker keeps both after this call
  // returns.
  spawn_tracked(workers,
                [status, attempt = *attempt, io = std::move(io)] { kakao_connect_worker(status, attempt, io); });
}

bool disconnect_account(AccountStore& store, SharedConnectStatus& status,
                        const std::function<void(std::string access_token)>& unlink_later) {
  ForgottenAccount forgotten = forget_account(store);
  // Idle is set whatever forget_account reported, so an earlier Connected or Failed message goes
  // either way.
  status.set(connect_state::Idle{});
  if (forgotten.access_token) unlink_later(std::move(*forgotten.access_token));
  return forgotten.removed;
}

}  // namespace virtak
