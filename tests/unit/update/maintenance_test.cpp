/*
 * Tests maintenance_cycle, record_running_version and the update-job helpers; the running version
 * here is 2.3.3. The fixture models one cycle: check writes the offered version into the in-memory
 * update record and returns it, load and save read and replace that record, and install, balloon
 * and sleep append to log. A cycle installs only when automatic updates are on, the search window
 * is hidden, and the failure count is below the limit (two still installs, three does not).
 * Otherwise a newer version is announced by balloon once, recorded in notified.
 */
#include "update/maintenance.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "update/update_job.h"

namespace virtak {
namespace {

// A whole small world for one cycle: update.json in memory, a check that
// returns (and stores) what the service would, and a log of effects.
class UpdateMaintenance : public ::testing::Test {
 protected:
  MaintenanceIo io() {
    MaintenanceIo io;
    // failures and notified carry over from earlier cycles, because only latest is overwritten.
    io.check = [this]() -> UpdateCheckResult {
      if (check_error) return *check_error;
      stored.latest = offered;
      return stored;
    };
    // nullopt stands for a config.json that cannot be read.
    io.auto_update = [this] { return auto_update; };
    io.search_window_visible = [this] { return visible; };
    io.install = [this](const UpdateInfo& info) -> std::optional<std::string> {
      log.push_back("install " + info.latest);
      return install_error;
    };
    io.load = [this] { return stored; };
    io.save = [this](const UpdateInfo& info) { stored = info; };
    io.balloon = [this](std::string_view title, std::string_view text) {
      log.push_back("balloon " + std::string(title) + " / " + std::string(text));
    };
    io.sleep = [this](std::int64_t s) { log.push_back("sleep " + std::to_string(s)); };
    return io;
  }
  void cycle() { maintenance_cycle(io()); }
  // The expected log line for the announcement balloon of version v.
  std::string b2(const std::string& v) {
    return "balloon Virtak " + v + " 이(가) 나왔습니다 / 트레이 아이콘 → 설정 → 정보에서 새 버전을 설치할 수 있습니다.";
  }

  UpdateInfo stored;
  std::string offered = "2.4.0";
  std::optional<std::string> check_error;
  std::optional<bool> auto_update = true;  // none: config.json cannot be read
  bool visible = false;
  std::optional<std::string> install_error;
  std::vector<std::string> log;
};

TEST_F(UpdateMaintenance, InstallsANewerVersionWhileTheWindowIsHidden) {
  cycle();
  // A successful install is followed by a 60-second sleep, and nothing is announced.
  EXPECT_EQ(log, (std::vector<std::string>{"install 2.4.0", "sleep 60"}));
  EXPECT_EQ(stored.failures, 0u);
  EXPECT_EQ(stored.notified, "");
}

TEST_F(UpdateMaintenance, InstallGate) {
  struct Case {
    std::string offered;
    bool auto_update;
    bool visible;
    std::uint32_t failures;
    bool installs;
  } cases[] = {
      {"2.4.0", true, false, 0, true},   {"2.4.0", true, false, 2, true},  {"2.4.0", true, true, 0, false},
      {"2.4.0", false, false, 0, false}, {"2.4.0", true, false, 3, false}, {"2.3.3", true, false, 0, false},
      {"", true, false, 0, false},
  };
  // Each case starts from a fresh record, and only the first log entry is checked.
  for (const Case& c : cases) {
    stored = UpdateInfo{};
    stored.failures = c.failures;
    stored.notified = c.offered;  // keeps announcements out of this table
    offered = c.offered;
    auto_update = c.auto_update;
    visible = c.visible;
    log.clear();
    cycle();
    // "2.3.3" equals the running version and "" offers nothing, so neither installs.
    EXPECT_EQ(!log.empty() && log[0] == "install " + c.offered, c.installs)
        << c.offered << " auto " << c.auto_update << " visible " << c.visible << " failures " << c.failures;
  }
}

TEST_F(UpdateMaintenance, VisibleWindowNeitherInstallsNorAnnounces) {
  visible = true;
  cycle();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(stored.notified, "");
}

TEST_F(UpdateMaintenance, ThreeFailuresThenOneAnnouncement) {
  install_error = "새 버전을 내려받지 못했습니다.";
  cycle();
  cycle();
  EXPECT_EQ(stored.failures, 2u);
  // A failed install increments failures and is not followed by a sleep.
  EXPECT_EQ(log, (std::vector<std::string>{"install 2.4.0", "install 2.4.0"}));
  log.clear();
  cycle();  // the third failure announces in the same cycle
  EXPECT_EQ(stored.failures, 3u);
  // Reaching the limit announces in the same cycle; the next cycle neither installs nor announces
  // again.
  EXPECT_EQ(log, (std::vector<std::string>{"install 2.4.0", b2("2.4.0")}));
  EXPECT_EQ(stored.notified, "2.4.0");
  log.clear();
  cycle();
  EXPECT_TRUE(log.empty());

  // A new version starts afresh (the real check resets the count).
  offered = "2.4.1";
  stored.failures = 0;
  install_error.reset();
  cycle();
  // 2.4.1 differs from notified, and a zero count reopens the install gate.
  EXPECT_EQ(log, (std::vector<std::string>{"install 2.4.1", "sleep 60"}));
}

TEST_F(UpdateMaintenance, AnnouncedOncePerVersionWhenAutomaticUpdatesAreOff) {
  auto_update = false;
  cycle();
  cycle();
  // Two cycles, one balloon: notified blocks the repeat.
  EXPECT_EQ(log, (std::vector<std::string>{b2("2.4.0")}));
  offered = "2.5.0";
  cycle();
  // A different version is announced again, and notified moves to it.
  EXPECT_EQ(log.back(), b2("2.5.0"));
  EXPECT_EQ(log.size(), 2u);
  EXPECT_EQ(stored.notified, "2.5.0");
}

TEST_F(UpdateMaintenance, SettingsThatCannotBeReadDecideNothing) {
  // config.json held by another program: no stand-in for the user's choice.
  auto_update.reset();
  cycle();
  stored.failures = MAX_AUTO_INSTALL_FAILURES;  // due for an announcement as well
  cycle();
  // With the setting unknown, neither installing nor announcing happens, even with failures at the
  // limit.
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(stored.notified, "");
  auto_update = false;
  cycle();
  EXPECT_EQ(log, (std::vector<std::string>{b2("2.4.0")}));
}

TEST_F(UpdateMaintenance, CheckErrorEndsTheCycle) {
  check_error = "업데이트 정보를 가져오지 못했습니다. 인터넷 연결을 확인해 주세요.";
  stored.latest = "2.4.0";
  auto_update = false;
  // A failed check ends the cycle; the newer version already in the record is not acted on.
  cycle();
  EXPECT_TRUE(log.empty());
}

TEST(UpdateStartup, RecordsTheRunningVersion) {
  struct Case {
    std::string running;
    bool saves;
    bool greets;
  } cases[] = {
      {"", true, false},                                // first run
      {"2.3.2", true, true},                            // upgrade
      {"v2.3.2", true, true},  {"2.4.0", true, false},  // downgrade
      {"2.3.3", false, false},                          // same
      {"2.3.3 ", true, false},                          // same version, different text
      {"garbage", true, true},                          // reads as 0.0.0
  };
  // A save happens when the stored text differs from "2.3.3", even by a trailing space. A greeting
  // comes only when the stored version reads older: a leading "v" is accepted, garbage reads as
  // 0.0.0, and an empty record is a first run. latest is left alone.
  for (const Case& c : cases) {
    UpdateInfo stored;
    stored.running = c.running;
    stored.latest = "2.4.0";
    int saves = 0;
    std::optional<std::string> greet = record_running_version([&] { return stored; },
                                                              [&](const UpdateInfo& i) {
                                                                stored = i;
                                                                ++saves;
                                                              });
    EXPECT_EQ(saves, c.saves ? 1 : 0) << c.running;
    EXPECT_EQ(stored.running, c.saves ? "2.3.3" : c.running);
    EXPECT_EQ(stored.latest, "2.4.0");
    EXPECT_EQ(greet, c.greets ? std::optional<std::string>("2.3.3") : std::nullopt) << c.running;
  }
  EXPECT_EQ(updated_balloon_title("2.3.3"), "Virtak 2.3.3(으)로 업데이트했습니다");
}

TEST(UpdateJobs, OutcomesAndWorkers) {
  UpdateInfo newer;
  newer.latest = "2.4.0";
  UpdateInfo same;
  same.latest = "2.3.3";
  EXPECT_EQ(check_outcome(newer), UpdateJobState(update_job::Done{"새 버전 2.4.0 이(가) 있습니다."}));
  EXPECT_EQ(check_outcome(same), UpdateJobState(update_job::Done{"최신 버전을 사용 중입니다."}));
  EXPECT_EQ(check_outcome(std::string("업데이트 정보를 가져오지 못했습니다. 인터넷 연결을 확인해 주세요.")),
            UpdateJobState(update_job::Failed{"업데이트 정보를 가져오지 못했습니다. 인터넷 연결을 확인해 주세요."}));
  EXPECT_EQ(install_outcome(std::nullopt),
            UpdateJobState(update_job::Done{"설치 중입니다. 잠시 후 Virtak가 새 버전으로 다시 실행됩니다."}));
  EXPECT_EQ(install_outcome(std::string("설치할 새 버전이 없습니다.")),
            UpdateJobState(update_job::Failed{"설치할 새 버전이 없습니다."}));

  auto job = std::make_shared<UpdateJob>();
  // A fresh job is at variant index 0; Running is 1, Done 2 and Failed 3.
  EXPECT_EQ(job->get().index(), 0u);
  auto repaint = std::make_shared<RepaintHandle>();
  int repaints = 0;
  repaint->attach([&](std::chrono::milliseconds) { ++repaints; });
  job->set(update_job::Running{});
  update_check_worker(job, repaint, [&]() -> UpdateCheckResult { return newer; });
  EXPECT_EQ(job->get(), UpdateJobState(update_job::Done{"새 버전 2.4.0 이(가) 있습니다."}));
  EXPECT_EQ(repaints, 1);
  // An exception inside the check becomes the Failed state and still repaints.
  update_check_worker(job, repaint, []() -> UpdateCheckResult { throw std::bad_alloc(); });
  EXPECT_EQ(job->get().index(), 3u);
  update_install_worker(newer, job, repaint, [](const UpdateInfo& i) -> std::optional<std::string> {
    EXPECT_EQ(i.latest, "2.4.0");
    return std::nullopt;
  });
  EXPECT_EQ(job->get().index(), 2u);
  // Each worker finish repaints once: three workers, three repaints.
  EXPECT_EQ(repaints, 3);
}

TEST(UpdateJobs, WorkerOnItsOwnThread) {
  // The window reads the job while the worker writes it.
  auto job = std::make_shared<UpdateJob>();
  job->set(update_job::Running{});
  auto repaint = std::make_shared<RepaintHandle>();
  std::thread worker(
      [job, repaint] { update_check_worker(job, repaint, []() -> UpdateCheckResult { return std::string("x"); }); });
  // The job is polled while it is still Running, at most 1000 yields, as the window would read it
  // during the worker's write.
  for (int i = 0; i < 1000 && job->get().index() == 1; ++i) std::this_thread::yield();
  worker.join();
  EXPECT_EQ(job->get(), UpdateJobState(update_job::Failed{"x"}));
}

}  // namespace
}  // namespace virtak
