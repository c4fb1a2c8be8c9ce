#pragma once
// Opening, refreshing and saving the settings window's state: config.json is
// written in the frame that changed a setting, merged with what other writers
// (the notification menu, the first-run record) put there meanwhile.
#include <functional>
#include <optional>
#include <string_view>

#include "core/config.h"
#include "core/config_file.h"
#include "core/status.h"
#include "ui/settings/settings_app.h"

namespace virtak {

// What the window needs from files and the registry. Nothing here may wait:
// it all runs on the window's thread.
struct SettingsIo {
  // The settings at start; none while the file exists but cannot be read.
  std::function<std::optional<Config>()> load_config;
  // config.json for the save step (core/config_file.h).
  ConfigFileIo config_file;
  std::function<void(bool on)> set_autostart;
  std::function<std::optional<Status>()> load_status;
};

// The real files and registry.
SettingsIo system_settings_io();

// The state of a window opening on `page`.
SettingsApp open_settings_app(const SettingsIo& io, SettingsPage page);

// At most once a second: status.json again (an unreadable one keeps the old
// copy), and config.json again while it could not be read yet.
void refresh_settings(SettingsApp& app, const SettingsIo& io, double now);

enum class SaveResult {
  Unchanged,  // nothing differs (or the settings are not read yet)
  Saved,
  Failed,   // the file could not be read or replaced; the difference stays
  Waiting,  // a failed write is retried a second after it
};

// The save step at the end of every frame: start with Windows first when
// it changed, then config.json when any key differs. `final_attempt` (the
// window is closing) skips the wait after a failure.
SaveResult save_settings(SettingsApp& app, const SettingsIo& io, double now, bool final_attempt = false);

// True while the settings could not be read yet or a change could not be
// written: the window then says that its changes are not saved.
bool settings_unsaved(const SettingsApp& app);
inline constexpr std::string_view kSettingsUnsavedWarning =
    "설정 파일(config.json)을 읽거나 저장할 수 없습니다. 파일을 다시 쓸 수 있을 때까지 변경한 내용이 저장되지 "
    "않습니다.";

}  // namespace virtak
