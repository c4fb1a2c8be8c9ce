#include "ui/settings/settings_window_win.h"

#include <shellapi.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "base/platform.h"
#include "base/wide_win.h"
#include "core/appearance_win.h"
#include "core/autostart_win.h"
#include "core/window_control_win.h"
#include "ui/common/fonts_win.h"
#include "ui/settings/settings_fonts.h"
#include "ui/settings/settings_frame_win.h"
#include "ui/settings/settings_icon.h"
#include "ui/settings/settings_palette.h"
#include "ui/settings/settings_style.h"
#include "ui/settings/settings_workers.h"

namespace virtak {
namespace {

constexpr wchar_t kSettingsLock[] = L"Local\\Virtak_Settings_Mutex";
// How long a second start waits for the first one's window to appear.
constexpr DWORD kWaitForWindowMs = 10000;
// How long the closed window's workers may still run before the process ends.
constexpr std::chrono::milliseconds kWorkerGrace{2000};

std::vector<std::optional<std::string>> command_line_args() {
  std::vector<std::optional<std::string>> args;
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr) return args;
  for (int i = 0; i < argc; ++i) args.push_back(from_wide_strict(argv[i]));
  LocalFree(argv);
  return args;
}

// Once the window has closed, the process only waits for its workers. A
// fault in any thread then ends it at once: a crash dialog must not keep a
// process alive whose window is gone and whose changes are all saved.
LONG WINAPI end_on_fault(EXCEPTION_POINTERS* fault) {
  TerminateProcess(GetCurrentProcess(), fault->ExceptionRecord->ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

std::function<void()> repaint_from(const RepaintPtr& repaint) {
  return [repaint] { repaint->request(); };
}

// The settings role's own lock: two quick starts both miss each other's
// window, so the title alone cannot keep them to one. The loser waits for the
// winner's window and brings it forward; should the winner end without one,
// the loser takes over. Released when the window has closed.
class SettingsLock {
 public:
  SettingsLock() {
    handle_ = CreateMutexW(nullptr, TRUE, kSettingsLock);
    if (handle_ == nullptr) {
      owned_ = true;  // no lock to be had: run as before, by the title alone
      return;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
      owned_ = true;
      return;
    }
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < kWaitForWindowMs) {
      // Found only once it shows: the first frame is drawn before that.
      if (focus_settings_window()) return;
      const DWORD wait = WaitForSingleObject(handle_, 100);
      if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED) {
        owned_ = !focus_settings_window();
        if (!owned_) ReleaseMutex(handle_);
        return;
      }
    }
  }
  ~SettingsLock() {
    if (handle_ == nullptr) return;
    if (owned_) ReleaseMutex(handle_);
    CloseHandle(handle_);
  }
  SettingsLock(const SettingsLock&) = delete;
  SettingsLock& operator=(const SettingsLock&) = delete;
  bool owned() const { return owned_; }

 private:
  HANDLE handle_ = nullptr;
  bool owned_ = false;
};

std::unique_ptr<WindowApp> create_settings_app(WindowContext& ctx) {
  setup_fonts(ctx, kSettingsFontSizes);
  SettingsIo io = system_settings_io();
  SettingsApp state = open_settings_app(io, start_page(command_line_args()));
  auto window = std::make_unique<SettingsWindow>(ctx, std::move(io), std::move(state));
  apply_settings_theme(*window, ctx);
  return window;
}

}  // namespace

SettingsIo system_settings_io() {
  SettingsIo io;
  io.load_config = [] { return try_load_config(config_file_io(kNoWait)); };
  io.config_file = config_file_io(kNoWait);
  io.set_autostart = set_autostart;
  io.load_status = load_status;
  return io;
}

DriveScan::Io system_drive_scan_io() {
  DriveScan::Io io;
  io.fixed_drives = [] { return virtak::fixed_drives(); };
  io.network_locations = [] { return virtak::network_locations(); };
  return io;
}

SettingsWindow::SettingsWindow(WindowContext& ctx, SettingsIo settings_io, SettingsApp state)
    : app(std::move(state)),
      io(std::move(settings_io)),
      hwnd(ctx.hwnd()),
      drives(system_drive_scan_io(), repaint_from(ctx.repaint_handle()), settings_workers()),
      folders([](const std::string& path) { return path_exists(path); }, repaint_from(ctx.repaint_handle()),
              settings_workers()) {
  ImGuiIO& imgui = ImGui::GetIO();
  // Frames are drawn only on demand, so a blinking caret would stall.
  imgui.ConfigInputTextCursorBlink = false;
  // Ctrl+Tab would open ImGui's window switcher.
  ImGuiContext& g = *ImGui::GetCurrentContext();
  g.ConfigNavWindowingKeyNext = ImGuiKey_None;
  g.ConfigNavWindowingKeyPrev = ImGuiKey_None;
}

void SettingsWindow::frame(WindowContext& ctx) { run_settings_frame(*this, ctx); }

Rgba8 SettingsWindow::clear_color() const { return settings_palette(app.dark).panel; }

void SettingsWindow::on_dpi_changed(WindowContext& ctx) {
  setup_fonts(ctx, kSettingsFontSizes);
  apply_settings_theme(*this, ctx);
}

void SettingsWindow::on_exit(WindowContext& ctx) {
  save_settings(app, io, ctx.time(), true);
  // A sign-in still waiting for the browser ends with the window.
  if (app.connect_status->running()) reset_connect_status(app.connect_status);
  SetUnhandledExceptionFilter(end_on_fault);
}

void apply_settings_theme(SettingsWindow& window, WindowContext& ctx) {
  SettingsApp& app = window.app;
  app.dark = is_dark_theme(app.config);
  app.applied_theme = app.config.theme;
  ImGui::GetStyle() = settings_imgui_style(app.dark, ctx.dpi_scale());
  ImGui::GetIO().FontDefault = ui_font(kBodySize);
  if (window.hwnd != nullptr) apply_window_style(window.hwnd, false, app.dark, false);
}

void run_settings_window() {
  if (focus_settings_window()) return;
  {
    SettingsLock lock;
    if (!lock.owned()) return;
    WindowOptions options;
    options.title = from_wide(settings_window_title());
    options.class_name = from_wide(kSettingsClass);
    options.inner_size = {800, 600};
    options.min_inner_size = PointSize{700, 520};
    options.icon_image = settings_icon_image();
    // A window that cannot be made ends the process without a word.
    options.silent_failure = true;
    run_window(options, create_settings_app);
  }
  // Workers the window started (a cancelled sign-in, an unlink request, an
  // update check or install) get a moment to finish; each writes its files
  // whole, so one cut short leaves nothing half written. The process then
  // ends without tearing down statics a worker may still be using.
  if (!settings_workers().wait_idle(kWorkerGrace)) TerminateProcess(GetCurrentProcess(), 0);
}

}  // namespace virtak
