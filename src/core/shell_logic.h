#pragma once
// The shell window's decisions, kept free of Windows so they can be tested
// natively: message routing, the pop-up menu's items, the texts it shows
// and the fitting of texts into the fixed fields of the notification data.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config.h"

namespace virtak {

// Window messages the shell window reacts to (values of the Windows API).
namespace wm {
inline constexpr std::uint32_t kNull = 0x0000;
inline constexpr std::uint32_t kDestroy = 0x0002;
inline constexpr std::uint32_t kContextMenu = 0x007B;
inline constexpr std::uint32_t kCommand = 0x0111;
inline constexpr std::uint32_t kTimer = 0x0113;
inline constexpr std::uint32_t kLButtonDown = 0x0201;
inline constexpr std::uint32_t kLButtonUp = 0x0202;
inline constexpr std::uint32_t kLButtonDblClk = 0x0203;
inline constexpr std::uint32_t kRButtonDown = 0x0204;
inline constexpr std::uint32_t kRButtonUp = 0x0205;
inline constexpr std::uint32_t kMouseMove = 0x0200;
inline constexpr std::uint32_t kHotkey = 0x0312;
}  // namespace wm

enum class ShellAction {
  Default,       // not ours: DefWindowProcW
  Ignore,        // ours, and nothing to do
  Destroy,       // drop the icon and end the message loop
  Command,       // a command id in the low 16 bits of wParam
  StartupTimer,  // one tick of the start-up timer
  Toggle,        // hide the search window when visible, else show it
  Menu,          // the pop-up menu
  ReloadHotkey,  // register the hot key again and refresh the tooltip
  ShowSearch,    // show, never hide
  Reindex,       // one re-index signal, no balloon
  AddIcon,       // the taskbar restarted: add the icon again
};

// `taskbar_created` is the registered "TaskbarCreated" number, 0 until known.
ShellAction shell_action(std::uint32_t msg, std::int64_t lparam, std::uint32_t taskbar_created);

inline unsigned command_id(std::uint64_t wparam) { return static_cast<unsigned>(wparam & 0xFFFF); }

// The start-up timer stops after its 102nd tick or once the window was summoned.
bool startup_timer_done(std::uint32_t ticks_before, std::uint64_t summons);

// RegisterHotKey modifier flags; holding the keys never repeats the toggle.
std::uint32_t hotkey_modifiers(const Hotkey& h);

enum MenuFlags : unsigned {
  kMenuPlain = 0,
  kMenuDefault = 1,
  kMenuChecked = 2,
  kMenuSeparator = 4,
};

struct MenuItem {
  unsigned id = 0;  // 0 for a separator
  unsigned flags = kMenuPlain;
  std::string text;
  bool operator==(const MenuItem&) const = default;
};

// The notification icon's pop-up menu, top to bottom. `hotkey_label` is none
// when the settings are not available yet; `pending_version` is the newer
// version waiting to be fetched, if any.
std::vector<MenuItem> tray_menu_items(const std::optional<std::string>& hotkey_label, bool autostart,
                                      const std::optional<std::string>& pending_version);

std::string tray_tooltip_text(std::string_view hotkey_label);
std::string first_run_balloon_text(std::string_view hotkey_label);
std::string hotkey_failed_balloon_text(std::string_view hotkey_label);

inline constexpr std::string_view kFirstRunBalloonTitle = "Virtak가 실행 중입니다";
inline constexpr std::string_view kHotkeyFailedBalloonTitle = "단축키를 등록하지 못했습니다";
inline constexpr std::string_view kReindexBalloonTitle = "색인을 다시 만드는 중";
inline constexpr std::string_view kReindexBalloonText = "잠시 후 새 파일이 검색 결과에 나타납니다.";

// The UTF-16 units of `text` that fit a zero-terminated field of `capacity`
// units: at most capacity - 1, one fewer when the cut would split a
// surrogate pair.
std::u16string fit_utf16(std::string_view text, std::size_t capacity);

}  // namespace virtak
