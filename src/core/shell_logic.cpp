/*
 * Maps window messages to shell actions and builds the tray menu, tooltip and balloon texts, all
 * without Windows calls. shell_action is the one routing table that the window procedure switches
 * on. fit_utf16 converts UTF-8 to UTF-16 and trims the result to a fixed, zero-terminated field.
 */
#include "core/shell_logic.h"

#include "base/unicode.h"
#include "core/messages.h"

namespace virtak {

ShellAction shell_action(std::uint32_t msg, std::int64_t lparam, std::uint32_t taskbar_created) {
  switch (msg) {
    case wm::kDestroy:
      return ShellAction::Destroy;
    case wm::kCommand:
      return ShellAction::Command;
    case wm::kTimer:
      return ShellAction::StartupTimer;
    case wm::kHotkey:
      return ShellAction::Toggle;
    case WM_TRAY:
      // Without NIM_SETVERSION, lParam is the mouse or keyboard message itself.
      if (lparam == wm::kLButtonUp) return ShellAction::Toggle;
      // Both a right click and the keyboard's menu request open the menu. Any other icon event,
      // such as a mouse move or a button going down, is ours but ignored.
      if (lparam == wm::kRButtonUp || lparam == wm::kContextMenu) return ShellAction::Menu;
      return ShellAction::Ignore;
    case WM_RELOAD_HOTKEY:
      return ShellAction::ReloadHotkey;
    case WM_SHOW_SEARCH:
      return ShellAction::ShowSearch;
    case WM_REINDEX:
      return ShellAction::Reindex;
    default:
      // Until registered the number is 0, which must not catch WM_NULL.
      if (taskbar_created != 0 && msg == taskbar_created) return ShellAction::AddIcon;
      return ShellAction::Default;
  }
}

bool startup_timer_done(std::uint32_t ticks_before, std::uint64_t summons) {
  // ticks_before is the count before this tick. For the values 0 to 100 the timer keeps running,
  // and the tick that sees 101 (the 102nd) stops it. Any summon ends it at once.
  return ticks_before > 100 || summons != 0;
}

std::uint32_t hotkey_modifiers(const Hotkey& h) {
  constexpr std::uint32_t kAlt = 0x1, kControl = 0x2, kShift = 0x4, kWin = 0x8, kNoRepeat = 0x4000;
  // kNoRepeat is always set, whatever the other flags are. For example, ctrl plus shift gives 0x2
  // | 0x4 | 0x4000 = 0x4006.
  return (h.alt ? kAlt : 0) | (h.ctrl ? kControl : 0) | (h.shift ? kShift : 0) | (h.win ? kWin : 0) | kNoRepeat;
}

std::vector<MenuItem> tray_menu_items(const std::optional<std::string>& hotkey_label, bool autostart,
                                      const std::optional<std::string>& pending_version) {
  std::vector<MenuItem> items;
  items.push_back({ID_OPEN, kMenuDefault, "Virtak 열기\t" + hotkey_label.value_or("")});
  items.push_back({ID_SETTINGS, kMenuPlain, "설정..."});
  items.push_back({ID_REINDEX, kMenuPlain, "색인 다시 만들기"});
  items.push_back({0, kMenuSeparator, ""});
  items.push_back({ID_AUTOSTART, autostart ? kMenuChecked : kMenuPlain, "Windows 시작 시 실행"});
  items.push_back({0, kMenuSeparator, ""});
  // The update entry appears only while a pending version exists, and it sits just above the
  // manual entry.
  if (pending_version) items.push_back({ID_UPDATE, kMenuPlain, "새 버전 " + *pending_version + " 받기..."});
  items.push_back({ID_MANUAL, kMenuPlain, "사용 설명서"});
  items.push_back({0, kMenuSeparator, ""});
  items.push_back({ID_QUIT, kMenuPlain, "종료"});
  return items;
}

std::string tray_tooltip_text(std::string_view hotkey_label) { return "Virtak (" + std::string(hotkey_label) + ")"; }

std::string first_run_balloon_text(std::string_view hotkey_label) {
  return std::string(hotkey_label) + " 를 눌러 검색하세요. 처음에는 드라이브 전체를 색인하느라 몇 분 걸릴 수 있습니다.";
}

std::string hotkey_failed_balloon_text(std::string_view hotkey_label) {
  return std::string(hotkey_label) +
         " 키를 다른 프로그램이 사용 중입니다. 트레이 아이콘 → 설정에서 다른 단축키를 선택하세요.";
}

std::u16string fit_utf16(std::string_view text, std::size_t capacity) {
  if (capacity == 0) return {};
  std::u16string units = utf8_to_utf16(text);
  // Example: with capacity 4, at most 3 units are kept. If units[2] is a high surrogate and
  // units[3] is its low half, n drops to 2.
  std::size_t n = units.size() < capacity - 1 ? units.size() : capacity - 1;
  auto high = [](char16_t u) { return u >= 0xD800 && u <= 0xDBFF; };
  auto low = [](char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; };
  // Never keep the first half of a pair without its second.
  if (n > 0 && n < units.size() && high(units[n - 1]) && low(units[n])) --n;
  units.resize(n);
  return units;
}

}  // namespace virtak
