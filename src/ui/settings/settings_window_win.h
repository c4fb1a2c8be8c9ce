#pragma once
// The settings window: a process of its own (the executable started with
// --settings), one window titled "Virtak 설정" with a sidebar and five pages
// that edit config.json.
#include <windows.h>

#include "ui/common/window_runner_win.h"
#include "ui/settings/drive_scan.h"
#include "ui/settings/folder_probe.h"
#include "ui/settings/settings_app.h"
#include "ui/settings/settings_save.h"

namespace virtak {

class SettingsWindow : public WindowApp {
 public:
  SettingsWindow(WindowContext& ctx, SettingsIo io, SettingsApp state);

  void frame(WindowContext& ctx) override;
  Rgba8 clear_color() const override;
  void on_dpi_changed(WindowContext& ctx) override;
  // The last try at saving a change that could not be written yet; from
  // then on a fault in any thread ends the process.
  void on_exit(WindowContext& ctx) override;

  SettingsApp app;
  SettingsIo io;
  HWND hwnd = nullptr;  // for the title bar's look; null when the runner gives none
  DriveScan drives;
  FolderProbe folders;
};

// The dark flag, ImGui's look and the title bar from the configured theme.
void apply_settings_theme(SettingsWindow& window, WindowContext& ctx);

// Runs the settings window in this process and returns when it is closed, or
// at once when another settings window exists (it is brought forward).
void run_settings_window();

}  // namespace virtak
