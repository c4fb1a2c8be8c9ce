#include "core/window_control_win.h"

#include <cwchar>
#include <iterator>
#include <string>

#include "base/module_path_win.h"
#include "base/wide_win.h"
#include "core/appearance_win.h"
#include "core/messages.h"
#include "core/placement.h"
#include "core/shared_state.h"
#include "endpoints.h"

namespace virtak {

std::atomic<HWND> SEARCH_HWND{nullptr};

namespace {

constexpr wchar_t kSearchTitle[] = L"Virtak";

BOOL CALLBACK match_search_window(HWND hwnd, LPARAM out) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != GetCurrentProcessId()) return TRUE;
  // Reads the stored title without sending WM_GETTEXT to the owner thread.
  wchar_t title[std::size(kSearchTitle) + 1] = {};
  int n = InternalGetWindowText(hwnd, title, static_cast<int>(std::size(title)));
  if (n == static_cast<int>(std::size(kSearchTitle)) - 1 && std::wcscmp(title, kSearchTitle) == 0) {
    *reinterpret_cast<HWND*>(out) = hwnd;
    return FALSE;
  }
  return TRUE;
}

// Only this process's windows count: an Explorer window showing the settings
// folder is titled "Virtak" too and must never be moved or restyled.
HWND search_window() {
  HWND hwnd = SEARCH_HWND.load();
  if (hwnd != nullptr) return hwnd;
  HWND found = nullptr;
  EnumWindows(match_search_window, reinterpret_cast<LPARAM>(&found));
  // A handle the creation step stored meanwhile wins over this lookup.
  HWND expected = nullptr;
  if (!SEARCH_HWND.compare_exchange_strong(expected, found)) return expected;
  return found;
}

void take_foreground(HWND hwnd) {
  HWND foreground = GetForegroundWindow();
  DWORD self = GetCurrentThreadId();
  DWORD other = foreground != nullptr ? GetWindowThreadProcessId(foreground, nullptr) : 0;
  // Sharing the foreground thread's input state lets SetForegroundWindow through.
  const bool attached = other != 0 && other != self && AttachThreadInput(self, other, TRUE);
  BringWindowToTop(hwnd);
  SetForegroundWindow(hwnd);
  SetActiveWindow(hwnd);
  if (attached) AttachThreadInput(self, other, FALSE);
}

}  // namespace

bool post_to_shell(UINT msg, WPARAM wparam, const wchar_t* window_class) {
  HWND hwnd = FindWindowW(window_class, nullptr);
  // A window that vanished between the lookup and the post, or a full
  // queue, is no delivered request.
  return hwnd != nullptr && PostMessageW(hwnd, msg, wparam, 0) != 0;
}

void set_search_hwnd(HWND hwnd) { SEARCH_HWND.store(hwnd); }

void show_search_window() {
  HWND hwnd = search_window();
  if (hwnd == nullptr) return;
  SUMMON_COUNT.fetch_add(1);

  POINT cursor{};
  GetCursorPos(&cursor);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  GetMonitorInfoW(MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), &info);
  RECT rect{};
  GetWindowRect(hwnd, &rect);

  ScreenRect work{info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
  ScreenPoint at = search_window_position(work, rect.right - rect.left);

  // The toolkit may have given the window a frame; the bar has none.
  drop_caption(hwnd);
  SetWindowPos(hwnd, HWND_TOPMOST, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  take_foreground(hwnd);

  // The window's next frame sees the new summon count and resets itself.
  if (const Shared* s = shared(); s != nullptr && s->ui_context) s->ui_context->request();
}

void hide_search_window() {
  if (HWND hwnd = search_window()) ShowWindow(hwnd, SW_HIDE);
}

bool search_window_visible() {
  HWND hwnd = search_window();
  return hwnd != nullptr && IsWindowVisible(hwnd);
}

namespace {

// Only a shown window of the settings class: a window that another start
// created and has not drawn yet stays hidden until it is ready, and another
// program's window of the same title is never taken.
HWND shown_settings_window() {
  HWND hwnd = nullptr;
  const std::wstring title = settings_window_title();
  while ((hwnd = FindWindowExW(nullptr, hwnd, kSettingsClass, title.c_str())) != nullptr) {
    if (IsWindowVisible(hwnd)) return hwnd;
  }
  return nullptr;
}

}  // namespace

std::wstring settings_window_title() { return kSettingsTitle + to_wide(endpoints::kKeyMark); }

bool focus_settings_window() {
  HWND hwnd = shown_settings_window();
  if (hwnd == nullptr) return false;
  ShowWindow(hwnd, SW_RESTORE);
  SetForegroundWindow(hwnd);
  return true;
}

void open_settings() {
  if (focus_settings_window()) return;
  std::wstring path = module_path();
  if (path.empty()) return;
  // The path is the application name, so a path with spaces can never be
  // read as a different program; the command line quotes it for argv.
  std::wstring command = L"\"" + path + L"\" --settings";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
}

void request_quit() { post_to_shell(WM_COMMAND, ID_QUIT); }

bool request_reindex() { return post_to_shell(WM_REINDEX); }

void enter_background_mode() { SetThreadPriority(GetCurrentThread(), THREAD_MODE_BACKGROUND_BEGIN); }

}  // namespace virtak
