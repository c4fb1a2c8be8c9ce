#pragma once
// The settings window's update action: its state, shared under one mutex
// between the window and the one worker thread that carries it out.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "base/repaint.h"
#include "update/update_check.h"
#include "update/update_info.h"

namespace virtak {

namespace update_job {
struct Idle {
  bool operator==(const Idle&) const = default;
};
struct Running {
  bool operator==(const Running&) const = default;
};
struct Done {
  std::string message;
  bool operator==(const Done&) const = default;
};
struct Failed {
  std::string message;
  bool operator==(const Failed&) const = default;
};
}  // namespace update_job

// Idle 0, Running 1, Done 2, Failed 3: the variant's index.
using UpdateJobState = std::variant<update_job::Idle, update_job::Running, update_job::Done, update_job::Failed>;

class UpdateJob {
 public:
  UpdateJobState get() const {
    std::lock_guard lock(mutex_);
    return state_;
  }
  void set(UpdateJobState state) {
    std::lock_guard lock(mutex_);
    state_ = std::move(state);
  }

 private:
  mutable std::mutex mutex_;
  UpdateJobState state_;
};

using UpdateJobPtr = std::shared_ptr<UpdateJob>;

std::string update_available_status(std::string_view version);  // "새 버전 {} 이(가) 있습니다."
inline constexpr std::string_view kUpToDateStatus = "최신 버전을 사용 중입니다.";
inline constexpr std::string_view kInstallingStatus = "설치 중입니다. 잠시 후 Virtak가 새 버전으로 다시 실행됩니다.";

// What a finished check or install leaves in the job.
UpdateJobState check_outcome(const UpdateCheckResult& result);
UpdateJobState install_outcome(const std::optional<std::string>& error);

// Thread bodies of the settings process: a forced check, or the download and
// start of `info`; each ends by writing the job and asking for a repaint.
void update_check_worker(UpdateJobPtr job, RepaintPtr repaint);
void update_install_worker(UpdateInfo info, UpdateJobPtr job, RepaintPtr repaint);
// The same with the work given, for tests.
void update_check_worker(UpdateJobPtr job, RepaintPtr repaint, const std::function<UpdateCheckResult()>& check);
void update_install_worker(UpdateInfo info, UpdateJobPtr job, RepaintPtr repaint,
                           const std::function<std::optional<std::string>(const UpdateInfo&)>& install);

}  // namespace virtak
