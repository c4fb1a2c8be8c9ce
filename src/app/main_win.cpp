// Entry point: picks the role of this process from its command line and from
// whether the main process already runs in this logon session.
#include <windows.h>
#include <shellapi.h>

#include <optional>
#include <string>
#include <vector>

#include "core/autostart_win.h"
#include "core/command_line.h"
#include "core/config.h"
#include "core/messages.h"
#include "base/wide_win.h"
#include "ui/search/search_window_win.h"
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

void post_to(const wchar_t* window_class, UINT msg, WPARAM wparam) {
  if (HWND hwnd = FindWindowW(window_class, nullptr)) PostMessageW(hwnd, msg, wparam, 0);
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
      save_config(config);
      set_autostart(decision.startup_on);
      return 0;
    }
    case LaunchRole::Quit:
      post_to(kShellClass, WM_COMMAND, ID_QUIT);
      return 0;
    case LaunchRole::Main:
      break;
  }

  // Launchers of the earlier names would compete for the hot key and the tray.
  for (const wchar_t* earlier : kEarlierShellClasses) {
    if (HWND hwnd = FindWindowW(earlier, nullptr)) {
      PostMessageW(hwnd, WM_COMMAND, ID_QUIT, 0);
      Sleep(600);
    }
  }

  // Held for the life of the process and never closed.
  HANDLE mutex = CreateMutexW(nullptr, TRUE, kInstanceMutex);
  if (mutex != nullptr && GetLastError() != ERROR_ALREADY_EXISTS) {
    // Without a window (no OpenGL) the process cannot serve the user.
    return run_search_window() ? 0 : 1;
  }
  if (HWND hwnd = FindWindowW(kShellClass, nullptr)) {
    AllowSetForegroundWindow(ASFW_ANY);
    PostMessageW(hwnd, WM_SHOW_SEARCH, 0, 0);
  }
  return 0;
}
