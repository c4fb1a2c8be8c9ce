/*
 * Checks the about page's update status text and button for every job state with and without a
 * pending update, then the check and install that run on a WorkerTracker thread and report through
 * a shared UpdateJob with one repaint, and the fixed version and notice texts. Tests wait for the
 * tracker to go idle before reading the job, since the worker writes the result.
 */
#include "ui/settings/about_page.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/version.h"

namespace virtak {
namespace {

// A pending update record; the hash is 64 characters, the length of a hex SHA-256 digest.
UpdateInfo pending_240() {
  UpdateInfo info;
  info.latest = "2.4.0";
  info.url = "https://virtak.app/dl/Virtak_Setup_2.4.0.exe";
  info.sha256 = std::string(64, 'a');
  return info;
}

// Without a pending update, idle shows the current version and done or failed show the job's
// message. A pending one turns idle and done into the new-version notice with a relabelled button,
// though a failure still shows its own message. The third button flag is false only while running.
TEST(AboutPage, UpdateTextAndButtonForEveryJobStateAndPendingUpdate) {
  struct Case {
    UpdateJobState job;
    bool pending;
    const char* text;
    UpdateButtonLook button;
  } cases[] = {
      {update_job::Idle{}, false, "현재 버전 2.3.3", {"업데이트 확인", false, true, false}},
      {update_job::Running{}, false, "확인하는 중…", {"업데이트 확인", false, false, false}},
      {update_job::Done{"최신 버전을 사용 중입니다."},
       false,
       "최신 버전을 사용 중입니다.",
       {"업데이트 확인", false, true, false}},
      {update_job::Failed{"업데이트 정보를 가져오지 못했습니다. 인터넷 연결을 확인해 주세요."},
       false,
       "업데이트 정보를 가져오지 못했습니다. 인터넷 연결을 확인해 주세요.",
       {"업데이트 확인", false, true, false}},
      {update_job::Idle{}, true, "새 버전 2.4.0 이(가) 있습니다.", {"지금 업데이트", true, true, true}},
      {update_job::Running{}, true, "새 버전 2.4.0 이(가) 있습니다.", {"설치 준비 중…", true, false, true}},
      {update_job::Done{"새 버전 2.4.0 이(가) 있습니다."},
       true,
       "새 버전 2.4.0 이(가) 있습니다.",
       {"지금 업데이트", true, true, true}},
      {update_job::Failed{"내려받은 파일이 배포된 파일과 다릅니다. 설치하지 않았습니다."},
       true,
       "내려받은 파일이 배포된 파일과 다릅니다. 설치하지 않았습니다.",
       {"지금 업데이트", true, true, true}},
  };
  // The texts embed the current version, so a version change stops here instead of failing every
  // case.
  ASSERT_EQ(CURRENT_VERSION, "2.3.3");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.job.index()) + (c.pending ? " pending" : ""));
    const std::optional<UpdateInfo> pending = c.pending ? std::optional(pending_240()) : std::nullopt;
    EXPECT_EQ(update_text(c.job, pending), c.text);
    EXPECT_EQ(update_button_look(c.job, c.pending), c.button);
  }
}

// Counts repaint requests; atomic because the worker thread may bump it while the test reads it.
class CountingRepaint {
 public:
  CountingRepaint() {
    handle->attach([this](std::chrono::milliseconds) { ++count; });
  }
  RepaintPtr handle = std::make_shared<RepaintHandle>();
  std::atomic<int> count{0};
};

TEST(AboutPage, CheckRunsOnACountedWorkerAndReportsThroughTheJob) {
  WorkerTracker workers;
  CountingRepaint repaint;
  UpdateJobPtr job = std::make_shared<UpdateJob>();
  job->set(update_job::Failed{"지난 오류"});
  std::atomic<bool> release{false};
  // The check blocks until `release`, so the job is seen Running and the tracker still busy after
  // 20 ms before a pending update comes back.
  start_update_check(job, repaint.handle, workers, [&]() -> UpdateCheckResult {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return pending_240();
  });
  // Running at once, dropping the old message, while the check waits.
  EXPECT_EQ(job->get(), UpdateJobState(update_job::Running{}));
  EXPECT_FALSE(workers.wait_idle(std::chrono::milliseconds(20)));
  release = true;
  ASSERT_TRUE(workers.wait_idle(std::chrono::seconds(10)));
  EXPECT_EQ(job->get(), UpdateJobState(update_job::Done{"새 버전 2.4.0 이(가) 있습니다."}));
  EXPECT_EQ(repaint.count, 1);
}

TEST(AboutPage, InstallGetsACopyOfThePendingRecord) {
  WorkerTracker workers;
  CountingRepaint repaint;
  UpdateJobPtr job = std::make_shared<UpdateJob>();
  UpdateInfo seen;
  // An error string becomes Failed with that text; the empty optional further down becomes Done
  // with the installing message.
  start_update_install(pending_240(), job, repaint.handle, workers, [&](const UpdateInfo& info) {
    seen = info;
    return std::optional<std::string>("새 버전을 내려받지 못했습니다 (HTTP 404).");
  });
  ASSERT_TRUE(workers.wait_idle(std::chrono::seconds(10)));
  EXPECT_EQ(seen, pending_240());
  EXPECT_EQ(job->get(), UpdateJobState(update_job::Failed{"새 버전을 내려받지 못했습니다 (HTTP 404)."}));
  EXPECT_EQ(repaint.count, 1);

  start_update_install(pending_240(), job, repaint.handle, workers,
                       [](const UpdateInfo&) { return std::optional<std::string>(); });
  ASSERT_TRUE(workers.wait_idle(std::chrono::seconds(10)));
  EXPECT_EQ(job->get(),
            UpdateJobState(update_job::Done{"설치 중입니다. 잠시 후 Virtak가 새 버전으로 다시 실행됩니다."}));
}

TEST(AboutPage, FixedTexts) {
  EXPECT_EQ(about_version_line(), "버전 2.3.3  ·  Windows 11용 빠른 검색");
  const std::string notice = open_source_notice();
  // Split at the first and last newline into heading, library list and closing line; ASSERT_NE
  // needs two newlines for the middle to exist.
  const std::size_t first = notice.find('\n'), second = notice.rfind('\n');
  ASSERT_NE(first, second);
  EXPECT_EQ(notice.substr(0, first), "Virtak는 다음 오픈소스 소프트웨어를 사용합니다.");
  EXPECT_EQ(notice.substr(second + 1), "각 라이선스 전문은 해당 프로젝트 저장소에서 볼 수 있습니다.");
  const std::string libraries = notice.substr(first + 1, second - first - 1);
  EXPECT_EQ(libraries.back(), '.');
  for (const char* used : {"Dear ImGui (MIT)", "nlohmann/json (MIT)", "stb_image (MIT)"}) {
    EXPECT_NE(libraries.find(used), std::string::npos) << used;
  }
}

}  // namespace
}  // namespace virtak
