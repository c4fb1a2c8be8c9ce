#pragma once
// The main process's updater: what it does at start-up and in each cycle of
// its maintenance thread, over injected effects so the decisions can be
// tested without a network, a window or a clock.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "update/update_check.h"
#include "update/update_info.h"

namespace virtak {

inline constexpr std::int64_t MAINTENANCE_START_DELAY_SECONDS = 20;
inline constexpr std::int64_t MAINTENANCE_INTERVAL_SECONDS = 21600;
inline constexpr std::int64_t POST_INSTALL_PAUSE_SECONDS = 60;
inline constexpr std::int64_t UPDATED_BALLOON_DELAY_SECONDS = 3;
inline constexpr std::uint32_t MAX_AUTO_INSTALL_FAILURES = 3;

// After an upgrade.
std::string updated_balloon_title(std::string_view version);
inline constexpr std::string_view kUpdatedBalloonText = "바뀐 점은 설정 → 정보 → 새로운 기능에서 볼 수 있습니다.";
// A newer version that is not installed automatically.
std::string new_version_balloon_title(std::string_view version);
inline constexpr std::string_view kNewVersionBalloonText =
    "트레이 아이콘 → 설정 → 정보에서 새 버전을 설치할 수 있습니다.";

struct MaintenanceIo {
  std::function<UpdateCheckResult()> check;          // unforced
  std::function<std::optional<bool>()> auto_update;  // read fresh from config.json; none while unreadable
  std::function<bool()> search_window_visible;
  std::function<std::optional<std::string>(const UpdateInfo&)> install;  // none on success
  std::function<UpdateInfo()> load;
  std::function<void(const UpdateInfo&)> save;
  std::function<void(std::string_view title, std::string_view text)> balloon;
  std::function<void(std::int64_t seconds)> sleep;
};

// One cycle without the interval that follows it: check, maybe install,
// maybe announce. Errors are absorbed; settings that cannot be read decide
// nothing until the next cycle.
void maintenance_cycle(const MaintenanceIo& io);
// The first delay, then a cycle every interval, for ever.
[[noreturn]] void maintenance_loop(const MaintenanceIo& io);

// Start-up bookkeeping: records the running version and gives the version to
// greet when this start follows an upgrade.
std::optional<std::string> record_running_version(const std::function<UpdateInfo()>& load,
                                                  const std::function<void(const UpdateInfo&)>& save);

}  // namespace virtak
