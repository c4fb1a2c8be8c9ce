#include "update/maintenance.h"

#include "core/version.h"

namespace virtak {

std::string updated_balloon_title(std::string_view version) {
  return "Virtak " + std::string(version) + "(으)로 업데이트했습니다";
}

std::string new_version_balloon_title(std::string_view version) {
  return "Virtak " + std::string(version) + " 이(가) 나왔습니다";
}

void maintenance_cycle(const MaintenanceIo& io) {
  UpdateCheckResult checked = io.check();
  UpdateInfo* info = std::get_if<UpdateInfo>(&checked);
  if (info == nullptr) return;  // the next cycle asks again
  // Never decided on defaults that stand in for a file held by another program.
  std::optional<bool> auto_update_setting = io.auto_update();
  if (!auto_update_setting) return;
  const bool auto_update = *auto_update_setting;

  if (is_newer_than_current(info->latest) && auto_update && info->failures < MAX_AUTO_INSTALL_FAILURES &&
      !io.search_window_visible()) {
    if (io.install(*info)) {
      if (info->failures < UINT32_MAX) ++info->failures;
      io.save(*info);
    } else {
      // A running installer normally ends this process before the pause ends.
      io.sleep(POST_INSTALL_PAUSE_SECONDS);
    }
  }

  UpdateInfo now = io.load();
  if (is_newer_than_current(now.latest) && now.latest != now.notified &&
      (!auto_update || now.failures >= MAX_AUTO_INSTALL_FAILURES)) {
    io.balloon(new_version_balloon_title(now.latest), kNewVersionBalloonText);
    // Marked even when no balloon could be shown: balloons are never queued.
    now.notified = now.latest;
    io.save(now);
  }
}

void maintenance_loop(const MaintenanceIo& io) {
  io.sleep(MAINTENANCE_START_DELAY_SECONDS);
  for (;;) {
    try {
      maintenance_cycle(io);
    } catch (...) {
      // Nothing may end this thread; the next cycle starts afresh.
    }
    io.sleep(MAINTENANCE_INTERVAL_SECONDS);
  }
}

std::optional<std::string> record_running_version(const std::function<UpdateInfo()>& load,
                                                  const std::function<void(const UpdateInfo&)>& save) {
  UpdateInfo info = load();
  if (info.running == CURRENT_VERSION) return std::nullopt;
  std::string before = std::move(info.running);
  info.running = std::string(CURRENT_VERSION);
  save(info);
  // A first run has nothing to compare with; a downgrade is not news.
  if (before.empty() || !(parse_version(before) < parse_version(CURRENT_VERSION))) return std::nullopt;
  return std::string(CURRENT_VERSION);
}

}  // namespace virtak
