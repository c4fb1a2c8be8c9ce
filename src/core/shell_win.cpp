/*
 * Runs the notification-area window on a detached thread of its own. start_shell_thread first sets
 * the once-only Shared record; the thread then creates the window, publishes its handle in
 * SHELL_HWND, adds the tray icon, starts the start-up timer and registers the hot key before
 * entering its message loop. shell_wnd_proc routes each message through shell_action to the menu,
 * command, timer, hot-key or icon handlers. Other threads reach the window only through
 * SHELL_HWND, and the paths that need the configuration test the Shared record for null.
 */
#include "core/shell_win.h"

#include <shellapi.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "base/threads.h"
#include "base/wide_win.h"
#include "core/autostart.h"
#include "core/autostart_win.h"
#include "core/config.h"
#include "core/hotkey.h"
#include "core/messages.h"
#include "core/shared_state.h"
#include "core/shell_logic.h"
#include "core/shell_open_win.h"
#include "core/status.h"
#include "core/window_control_win.h"
#include "endpoints.h"
#include "update/pending_update.h"

namespace virtak {

// Null until shell_thread_main creates the window. post_reload_hotkey and show_balloon read it
// from other threads and do nothing while it is null.
std::atomic<HWND> SHELL_HWND{nullptr};

// The full current-size record: shells check cbSize to pick a layout.
static_assert(sizeof(NOTIFYICONDATAW) == 976);

namespace {

// The number of the registered "TaskbarCreated" message; 0 until registered.
std::atomic<UINT> TASKBAR_CREATED_MSG{0};
// Counts the start-up timer's ticks. fetch_add gives each tick the count from before it, and
// startup_timer_done compares that count.
std::atomic<std::uint32_t> STARTUP_HIDE_TICKS{0};

NOTIFYICONDATAW icon_data(HWND hwnd) {
  NOTIFYICONDATAW nid{};
  nid.cbSize = sizeof(nid);
  nid.hWnd = hwnd;
  nid.uID = TRAY_ICON_ID;
  return nid;
}

template <std::size_t N>
void copy_field(wchar_t (&field)[N], std::string_view text) {
  // N comes from the array type, so the capacity always matches the field being filled (szTip,
  // szInfoTitle or szInfo).
  copy_to_wide_buffer(field, N, text);
}

// Empty label when the settings are not available yet.
std::optional<std::string> current_hotkey_label() {
  const Shared* s = shared();
  if (s == nullptr) return std::nullopt;
  return s->shared_config->read([](const Config& c) { return hotkey_label(c.hotkey); });
}

std::string tray_tooltip() {
  // While the record is unset, the tooltip falls back to the default hot key's label. kKeyMark is
  // appended after the text.
  return tray_tooltip_text(current_hotkey_label().value_or(hotkey_label(default_hotkey()))) +
         std::string(endpoints::kKeyMark);
}

void send_reindex() {
  if (const Shared* s = shared()) s->reindex_tx.send(Signal{});
}

void toggle_search_window() {
  if (search_window_visible()) {
    hide_search_window();
  } else {
    show_search_window();
  }
}

void refresh_tooltip(HWND hwnd) {
  NOTIFYICONDATAW nid = icon_data(hwnd);
  nid.uFlags = NIF_TIP;
  copy_field(nid.szTip, tray_tooltip());
  Shell_NotifyIconW(NIM_MODIFY, &nid);
}

// Ids outside the menu's range (0 of a cancelled menu included) do nothing.
void on_tray_command(HWND hwnd, unsigned id);

void show_tray_menu(HWND hwnd) {
  std::optional<std::string> pending = pending_update_version();
  HMENU menu = CreatePopupMenu();
  // Each item becomes a native menu entry. Separators carry no id, and the default entry is marked
  // by its command id, which is what FALSE selects.
  for (const MenuItem& item : tray_menu_items(current_hotkey_label(), autostart_registered(), pending)) {
    if (item.flags & kMenuSeparator) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    UINT flags = MF_STRING;
    if (item.flags & kMenuChecked) flags |= MF_CHECKED;
    AppendMenuW(menu, flags, item.id, to_wide(item.text).c_str());
    if (item.flags & kMenuDefault) SetMenuDefaultItem(menu, item.id, FALSE);
  }
  POINT pt{};
  GetCursorPos(&pt);
  // Without the foreground the menu would not close on a click elsewhere.
  SetForegroundWindow(hwnd);
  // With TPM_RETURNCMD the chosen id is returned instead of being sent as WM_COMMAND. A dismissed
  // menu returns 0, which on_tray_command ignores.
  UINT id = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_NONOTIFY | TPM_RETURNCMD, pt.x, pt.y, 0, hwnd, nullptr));
  // The empty message posted after the menu returns goes with the SetForegroundWindow call above.
  // shell_action hands WM_NULL to DefWindowProcW because taskbar_created is non-zero by then.
  PostMessageW(hwnd, WM_NULL, 0, 0);
  DestroyMenu(menu);
  on_tray_command(hwnd, id);
}

void on_startup_timer(HWND hwnd) {
  // Keeps the search window out of sight until the user first asks for it.
  if (SUMMON_COUNT.load() == 0 && search_window_visible()) hide_search_window();
  // Example: the 102nd tick sees before = 101 and kills the timer. At 50 ms per tick, that is
  // about five seconds of keeping the window hidden.
  std::uint32_t before = STARTUP_HIDE_TICKS.fetch_add(1);
  if (startup_timer_done(before, SUMMON_COUNT.load())) KillTimer(hwnd, TIMER_STARTUP_HIDE);
}

void end_process_now() {
  // Detached workers are still running: static destructors and DLL detach
  // (which ExitProcess would run) must not pull globals from under them.
  TerminateProcess(GetCurrentProcess(), 0);
}

}  // namespace

void post_reload_hotkey() {
  if (HWND hwnd = SHELL_HWND.load()) PostMessageW(hwnd, WM_RELOAD_HOTKEY, 0, 0);
}

void copy_to_wide_buffer(wchar_t* field, std::size_t capacity, std::string_view text) {
  // A capacity of 0 leaves the field untouched. Otherwise fit_utf16 keeps at most capacity - 1
  // units, so the terminator written at units.size() always lies inside the field.
  if (capacity == 0) return;
  std::u16string units = fit_utf16(text, capacity);
  for (std::size_t i = 0; i < units.size(); ++i) field[i] = static_cast<wchar_t>(units[i]);
  field[units.size()] = 0;
}

void show_balloon(std::string_view title, std::string_view text) {
  HWND hwnd = SHELL_HWND.load();
  if (hwnd == nullptr) return;
  NOTIFYICONDATAW nid = icon_data(hwnd);
  nid.uFlags = NIF_INFO;
  copy_field(nid.szInfoTitle, title);
  copy_field(nid.szInfo, text);
  nid.dwInfoFlags = NIIF_INFO;
  Shell_NotifyIconW(NIM_MODIFY, &nid);
}

namespace {

// Loaded once and kept for the life of the process: the icon is added again
// at every "TaskbarCreated", and each load would be a new handle never freed.
HICON tray_icon() {
  static const HICON icon = [] {
    int size = GetSystemMetrics(SM_CXSMICON);
    auto own = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    return own != nullptr ? own : LoadIconW(nullptr, IDI_APPLICATION);
  }();
  return icon;
}

bool add_tray_icon(HWND hwnd) {
  NOTIFYICONDATAW nid = icon_data(hwnd);
  nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  nid.uCallbackMessage = WM_TRAY;
  nid.hIcon = tray_icon();
  copy_field(nid.szTip, tray_tooltip());
  return Shell_NotifyIconW(NIM_ADD, &nid) != FALSE;
}

void remove_tray_icon(HWND hwnd) {
  NOTIFYICONDATAW nid = icon_data(hwnd);
  Shell_NotifyIconW(NIM_DELETE, &nid);
}

bool register_hotkey(HWND hwnd) {
  // The old registration is dropped first so that a reload can change the key. While the record is
  // unset, the hot key stays unregistered, and neither the status nor a balloon is updated.
  UnregisterHotKey(hwnd, HOTKEY_ID);
  const Shared* s = shared();
  if (s == nullptr) return false;
  Hotkey hotkey = s->shared_config->read([](const Config& c) { return c.hotkey; });
  std::optional<std::uint32_t> vk = hotkey_vk(hotkey.key);
  // A key with no virtual-key code fails without calling RegisterHotKey. Either kind of failure is
  // reported to the status and shown as a balloon.
  bool ok = vk && RegisterHotKey(hwnd, HOTKEY_ID, hotkey_modifiers(hotkey), *vk);
  status_set_hotkey_ok(ok);
  if (!ok) show_balloon(kHotkeyFailedBalloonTitle, hotkey_failed_balloon_text(hotkey_label(hotkey)));
  return ok;
}

void on_tray_command(HWND hwnd, unsigned id) {
  switch (id) {
    case ID_OPEN:
      show_search_window();
      break;
    case ID_SETTINGS:
      open_settings();
      break;
    case ID_REINDEX:
      if (shared() != nullptr) {
        send_reindex();
        show_balloon(kReindexBalloonTitle, kReindexBalloonText);
      }
      break;
    case ID_AUTOSTART: {
      const Shared* s = shared();
      toggle_autostart(AutostartIo{autostart_registered, set_autostart},
                       s != nullptr ? s->shared_config.get() : nullptr, config_file_io());
      break;
    }
    case ID_QUIT:
      // The icon is removed here because TerminateProcess skips WM_DESTROY, whose handler would
      // otherwise remove it.
      remove_tray_icon(hwnd);
      end_process_now();
      break;
    case ID_MANUAL:
      shell_open(endpoints::kManual);
      break;
    case ID_UPDATE: {
      std::string url = pending_update_url();
      shell_open(url.empty() ? std::string(endpoints::kHome) : url);
      break;
    }
    default:
      break;
  }
}

LRESULT CALLBACK shell_wnd_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (shell_action(msg, lparam, TASKBAR_CREATED_MSG.load())) {
    case ShellAction::Default:
      return DefWindowProcW(hwnd, msg, wparam, lparam);
    case ShellAction::Ignore:
      break;
    case ShellAction::Destroy:
      remove_tray_icon(hwnd);
      PostQuitMessage(0);
      break;
    case ShellAction::Command:
      on_tray_command(hwnd, command_id(wparam));
      break;
    case ShellAction::StartupTimer:
      on_startup_timer(hwnd);
      break;
    case ShellAction::Toggle:
      toggle_search_window();
      break;
    case ShellAction::Menu:
      show_tray_menu(hwnd);
      break;
    case ShellAction::ReloadHotkey:
      register_hotkey(hwnd);
      refresh_tooltip(hwnd);
      break;
    case ShellAction::ShowSearch:
      show_search_window();
      break;
    case ShellAction::Reindex:
      send_reindex();
      break;
    case ShellAction::AddIcon:
      add_tray_icon(hwnd);
      break;
  }
  return 0;
}

void shell_thread_main() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW wc{};
  wc.lpfnWndProc = shell_wnd_proc;
  wc.hInstance = instance;
  wc.lpszClassName = kShellClass;
  RegisterClassW(&wc);
  // A top-level window, not message-only: it must hear "TaskbarCreated".
  HWND hwnd = CreateWindowExW(0, kShellClass, kShellTitle, 0, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
  // The handle is published before the icon and hot key are set up. That way, balloons raised from
  // here on, the failed-hot-key one included, can find the window.
  SHELL_HWND.store(hwnd);
  // Messages sent during CreateWindowExW arrive before this store, and they see 0.
  TASKBAR_CREATED_MSG.store(RegisterWindowMessageW(L"TaskbarCreated"));
  add_tray_icon(hwnd);
  SetTimer(hwnd, TIMER_STARTUP_HIDE, 50, nullptr);
  bool registered = register_hotkey(hwnd);

  // Shown once, at the first start whose hot key works and whose settings
  // could be read: stand-in defaults know nothing of an earlier balloon.
  const Shared* s = shared();
  std::optional<std::string> welcome;
  if (s != nullptr && registered && s->shared_config->from_file()) {
    welcome = s->shared_config->read([](const Config& c) -> std::optional<std::string> {
      if (c.first_run_done) return std::nullopt;
      return first_run_balloon_text(hotkey_label(c.hotkey));
    });
  }
  if (welcome) {
    show_balloon(kFirstRunBalloonTitle, *welcome);
    // The balloon is shown first and the flag is set after it, so the welcome appears even if
    // storing the flag fails.
    store_own_setting(*s->shared_config, config_file_io(), ConfigKey::FirstRunDone,
                      [](Config& c) { c.first_run_done = true; });
  }

  MSG m;
  // GetMessageW returns 0 on the WM_QUIT posted by the Destroy action and -1 on error. Either
  // value ends the loop and the thread.
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

}  // namespace

void start_shell_thread(Sender<Signal> reindex_tx, RepaintPtr ui_context, SharedConfigPtr shared_config) {
  // The record is set before the thread is spawned, so shell_thread_main and the window procedure
  // find it set from their first message.
  set_shared(Shared{std::move(reindex_tx), std::move(ui_context), std::move(shared_config)});
  // Without the shell window nothing could reach or end this process.
  spawn_detached(shell_thread_main);
}

}  // namespace virtak
