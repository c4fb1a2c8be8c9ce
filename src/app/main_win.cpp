// Entry point: picks the role of this process from its command line and from
// whether the main process already runs in this logon session.
#include <windows.h>

#include <shellapi.h>

#include <optional>
#include <string>
#include <vector>

#include "app/main_process_win.h"
#include "base/wide_win.h"
#include "core/autostart_win.h"
#include "core/command_line.h"
#include "core/config.h"
#include "core/config_file.h"
#include "core/messages.h"
#include "core/window_control_win.h"
#include "ui/settings/settings_window_win.h"

namespace {

std::vector<std::optional<std::string>> command_line_args() {
  std::vector<std::optional<std::string>> args;
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr) return args;
  for (int i = 0; i < argc; ++i) args.push_back(virtak::from_wide_strict(argv[i]));
  LocalFree(argv);
  return args;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using namespace virtak;
  LaunchDecision decision = decide_launch(command_line_args());
  switch (decision.role) {
    case LaunchRole::Settings:
      run_settings_window();
      return 0;
    case LaunchRole::Startup: {
      Config config = load_config();
      config.launch_at_startup = decision.startup_on;
      store_config_keys(config_file_io(), config, config_keys({ConfigKey::LaunchAtStartup}));
      set_autostart(decision.startup_on);
      return 0;
    }
    case LaunchRole::Quit:
      request_quit();
      return 0;
    case LaunchRole::Main:
      break;
  }

  // Launchers of the earlier names would compete for the hot key and the tray.
  for (const wchar_t* earlier : kEarlierShellClasses) {
    if (post_to_shell(WM_COMMAND, ID_QUIT, earlier)) Sleep(600);
  }

  // Held for the life of the process and never closed.
  HANDLE mutex = CreateMutexW(nullptr, TRUE, kInstanceMutex);
  if (mutex != nullptr && GetLastError() != ERROR_ALREADY_EXISTS) {
    // Without a window (no OpenGL) the process cannot serve the user.
    return run_search_window() ? 0 : 1;
  }
  // The running instance may take the foreground when it shows the bar.
  AllowSetForegroundWindow(ASFW_ANY);
  post_to_shell(WM_SHOW_SEARCH);
  return 0;
}
