/*
 * Decides the About page's update row and starts its workers. update_text and update_button_look
 * read only the job state and whether an update is pending. The two start functions mark the job
 * Running first and then hand the check or install to a tracked worker, which receives the job and
 * the repaint handle. The file also defines the page's fixed rows, the open-source notice and the
 * version line.
 */
#include "ui/settings/about_page.h"

#include <utility>
#include <variant>

#include "core/version.h"
#include "endpoints.h"

namespace virtak {

// Order matters: a Done or Failed message wins over a pending update, which wins over the Running
// text. So a check that ended Done with a new version pending still shows Done's message.
std::string update_text(const UpdateJobState& job, const std::optional<UpdateInfo>& pending) {
  if (const auto* done = std::get_if<update_job::Done>(&job)) return done->message;
  if (const auto* failed = std::get_if<update_job::Failed>(&job)) return failed->message;
  if (pending) return update_available_status(pending->latest);
  if (std::holds_alternative<update_job::Running>(job)) return "확인하는 중…";
  return "현재 버전 " + std::string(CURRENT_VERSION);
}

UpdateButtonLook update_button_look(const UpdateJobState& job, bool has_pending) {
  const bool running = std::holds_alternative<update_job::Running>(job);
  // Without a pending update the button only checks. With or without one, it is disabled while a
  // job runs.
  if (!has_pending) return {.label = "업데이트 확인", .primary = false, .enabled = !running, .installs = false};
  return {.label = running ? "설치 준비 중…" : "지금 업데이트", .primary = true, .enabled = !running, .installs = true};
}

void start_update_check(const UpdateJobPtr& job, RepaintPtr repaint, WorkerTracker& workers,
                        std::function<UpdateCheckResult()> check) {
  // Set before spawning, so the next frame already shows Running and a disabled button even if the
  // worker has not begun.
  job->set(update_job::Running{});
  spawn_tracked(workers, [job, repaint = std::move(repaint), check = std::move(check)] {
    update_check_worker(job, repaint, check);
  });
}

void start_update_install(UpdateInfo pending, const UpdateJobPtr& job, RepaintPtr repaint, WorkerTracker& workers,
                          std::function<std::optional<std::string>(const UpdateInfo&)> install) {
  job->set(update_job::Running{});
  // The worker owns its own copy of the update info and the install function, and captures the job
  // pointer by value.
  spawn_tracked(workers, [info = std::move(pending), job, repaint = std::move(repaint), install = std::move(install)] {
    update_install_worker(info, job, repaint, install);
  });
}

// The first row's empty keys are replaced by the configured hot key's label when the page is
// drawn.
const std::array<ShortcutRow, 6> kShortcutRows = {{
    {"Virtak 열기 / 닫기", ""},
    {"결과 사이 이동", "↑ / ↓"},
    {"열기 (계산 결과는 복사)", "Enter"},
    {"파일 위치 보기 / 주소 복사", "Ctrl + Enter"},
    {"설정 열기", "Ctrl + ,"},
    {"검색어 지우기 / 닫기", "Esc"},
}};

const std::array<InfoRow, 5> kTipRows = {{
    {"한글 초성 검색", "ㅋㅋㅇ → 카카오톡처럼 초성만 입력해도 찾습니다."},
    {"계산기", "12*(3+4), sqrt(2), 15% 처럼 수식을 입력하면 바로 계산합니다."},
    {"환율", "100달러, 5만원 엔화, 100 usd to jpy"},
    {"주식", "SK하이닉스, 삼성전자 주가, 코스피, 코스닥 (공공데이터포털 인증키)"},
    {"지도", "두산에너빌리티, 창원시청 위치 — 지점 주소와 지도 (카카오 연결)"},
}};

const std::array<InfoRow, 3> kDataSourceRows = {{
    {"주식·지수 시세", "금융위원회 주식시세정보·지수시세정보 (공공데이터포털, 공공누리 제4유형) · 전 영업일 종가"},
    {"장소 검색·지도", "카카오 로컬 API, 카카오맵 정적 지도 API (© Kakao Corp.)"},
    // The attribution the exchange-rate service asks of its free users.
    {"환율", "Rates By Exchange Rate API (www.exchangerate-api.com)"},
}};

std::string open_source_notice() {
  return "Virtak는 다음 오픈소스 소프트웨어를 사용합니다.\n"
         "Dear ImGui (MIT), nlohmann/json (MIT), stb_image (MIT), Unicode 문자 데이터베이스 (Unicode License), "
         "mingw-w64 런타임과 winpthreads (ZPL, MIT), GNU libstdc++ (GPLv3, GCC 런타임 라이브러리 예외).\n"
         "각 라이선스 전문은 해당 프로젝트 저장소에서 볼 수 있습니다.";
}

std::string about_version_line() {
  // The key mark sits directly after the version number, before the separator.
  return "버전 " + std::string(CURRENT_VERSION) + std::string(endpoints::kKeyMark) + "  ·  Windows 11용 빠른 검색";
}

}  // namespace virtak
