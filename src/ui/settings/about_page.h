#pragma once
// What the About page decides besides drawing: the update row's text and
// button, the starting of the update workers, and the page's fixed texts.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/repaint.h"
#include "ui/settings/settings_workers.h"
#include "update/installer.h"
#include "update/update_check.h"
#include "update/update_info.h"
#include "update/update_job.h"

namespace virtak {

// The "업데이트" row's description: the first rule that applies.
std::string update_text(const UpdateJobState& job, const std::optional<UpdateInfo>& pending);

struct UpdateButtonLook {
  std::string_view label;
  bool primary = false;  // white label on the accent
  bool enabled = true;
  bool installs = false;  // a click installs the pending update instead of checking
  bool operator==(const UpdateButtonLook&) const = default;
};
UpdateButtonLook update_button_look(const UpdateJobState& job, bool has_pending);

// "업데이트 확인": the job becomes Running and a forced check runs on a
// worker that `workers` counts.
void start_update_check(
    const UpdateJobPtr& job, RepaintPtr repaint, WorkerTracker& workers,
    std::function<UpdateCheckResult()> check = [] { return check_for_update(true); });
// "지금 업데이트": the same for downloading and starting `pending`.
void start_update_install(
    UpdateInfo pending, const UpdateJobPtr& job, RepaintPtr repaint, WorkerTracker& workers,
    std::function<std::optional<std::string>(const UpdateInfo&)> install = [](const UpdateInfo& info) {
      return download_and_install(info);
    });

struct ShortcutRow {
  std::string_view title;
  std::string_view keys;  // empty: the configured hot key
};
extern const std::array<ShortcutRow, 6> kShortcutRows;

struct InfoRow {
  std::string_view title;
  std::string_view description;
};
extern const std::array<InfoRow, 5> kTipRows;

// Stock quotes, places and maps, exchange rates, with their attributions.
extern const std::array<InfoRow, 3> kDataSourceRows;

inline constexpr std::string_view kMakerName = "Virtak";
inline constexpr std::string_view kRightsNotice = "© 2025 Virtak. All rights reserved.";

// The three lines of the open-source notice, the libraries the program is
// built with in the middle one.
std::string open_source_notice();

// "버전 2.3.3  ·  Windows 11용 빠른 검색", the test-key program's mark after the version.
std::string about_version_line();

}  // namespace virtak
