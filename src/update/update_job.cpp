/*
 * Turns the result of an update check or install into the state the settings window shows, and
 * runs each action as a thread body. A worker starts from a failure state and replaces it with the
 * outcome when the work returns without throwing. It then stores the state in the shared job and
 * asks for a repaint. The shorter overloads bind the real check and installer; the longer ones
 * take the work as a parameter.
 */
#include "update/update_job.h"

#include "update/installer.h"

namespace virtak {

namespace {

// Only an allocation failure could get here; the window must still learn
// that the action ended.
constexpr std::string_view kUnexpectedFailure = "업데이트 중 오류가 발생했습니다.";

// The state is stored before the repaint request so the repaint reads the finished state. A null
// repaint pointer only skips the request.
void finish(const UpdateJobPtr& job, const RepaintPtr& repaint, UpdateJobState state) {
  job->set(std::move(state));
  if (repaint) repaint->request();
}

}  // namespace

std::string update_available_status(std::string_view version) {
  return "새 버전 " + std::string(version) + " 이(가) 있습니다.";
}

UpdateJobState check_outcome(const UpdateCheckResult& result) {
  // An error text from the check becomes Failed with that same text.
  if (const std::string* error = std::get_if<std::string>(&result)) return update_job::Failed{*error};
  const UpdateInfo& info = std::get<UpdateInfo>(result);
  // A latest that is empty or not above the running version reports up to date.
  if (is_newer_than_current(info.latest)) return update_job::Done{update_available_status(info.latest)};
  return update_job::Done{std::string(kUpToDateStatus)};
}

UpdateJobState install_outcome(const std::optional<std::string>& error) {
  if (error) return update_job::Failed{*error};
  return update_job::Done{std::string(kInstallingStatus)};
}

void update_check_worker(UpdateJobPtr job, RepaintPtr repaint, const std::function<UpdateCheckResult()>& check) {
  // Preset so that an exception from the work leaves this message instead of a job stuck running.
  UpdateJobState state = update_job::Failed{std::string(kUnexpectedFailure)};
  try {
    state = check_outcome(check());
  } catch (...) {
  }
  finish(job, repaint, std::move(state));
}

void update_install_worker(UpdateInfo info, UpdateJobPtr job, RepaintPtr repaint,
                           const std::function<std::optional<std::string>(const UpdateInfo&)>& install) {
  UpdateJobState state = update_job::Failed{std::string(kUnexpectedFailure)};
  try {
    state = install_outcome(install(info));
  } catch (...) {
  }
  finish(job, repaint, std::move(state));
}

void update_check_worker(UpdateJobPtr job, RepaintPtr repaint) {
  update_check_worker(std::move(job), std::move(repaint), [] { return check_for_update(true); });
}

void update_install_worker(UpdateInfo info, UpdateJobPtr job, RepaintPtr repaint) {
  update_install_worker(std::move(info), std::move(job), std::move(repaint),
                        [](const UpdateInfo& i) { return download_and_install(i); });
}

}  // namespace virtak
