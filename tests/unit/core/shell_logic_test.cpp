/*
 * Checks the platform-free logic behind the tray window. This covers the action chosen for each
 * message, the command id, when the startup timer stops, the hotkey modifier bits, the tray menu
 * items, the tooltip and balloon texts, and cutting UTF-8 text to fit a UTF-16 field.
 */
#include "core/shell_logic.h"

#include <gtest/gtest.h>

#include "core/hotkey.h"
#include "core/messages.h"

namespace virtak {
namespace {

// Tray messages are matched on the whole lparam, so a value with bits above the button code is
// ignored. The registered taskbar message gives AddIcon only when its number is nonzero, so a zero
// number never captures WM_NULL.
TEST(ShellAction, RoutesEveryMessageOfTheWindow) {
  // Any nonzero number can serve as the registered taskbar message here.
  constexpr std::uint32_t kTaskbar = 0xC0F3;
  struct Case {
    std::uint32_t msg;
    std::int64_t lparam;
    std::uint32_t taskbar;
    ShellAction action;
  } cases[] = {
      {wm::kDestroy, 0, kTaskbar, ShellAction::Destroy},
      {wm::kCommand, 0, kTaskbar, ShellAction::Command},
      {wm::kTimer, 0, kTaskbar, ShellAction::StartupTimer},
      {wm::kHotkey, 0, kTaskbar, ShellAction::Toggle},
      {WM_TRAY, wm::kLButtonUp, kTaskbar, ShellAction::Toggle},
      {WM_TRAY, wm::kRButtonUp, kTaskbar, ShellAction::Menu},
      {WM_TRAY, wm::kContextMenu, kTaskbar, ShellAction::Menu},
      // Presses, double clicks and moves neither toggle nor open the menu.
      {WM_TRAY, wm::kLButtonDown, kTaskbar, ShellAction::Ignore},
      {WM_TRAY, wm::kLButtonDblClk, kTaskbar, ShellAction::Ignore},
      {WM_TRAY, wm::kRButtonDown, kTaskbar, ShellAction::Ignore},
      {WM_TRAY, wm::kMouseMove, kTaskbar, ShellAction::Ignore},
      {WM_TRAY, 0x10000 | wm::kLButtonUp, kTaskbar, ShellAction::Ignore},
      {WM_RELOAD_HOTKEY, 0, kTaskbar, ShellAction::ReloadHotkey},
      {WM_SHOW_SEARCH, 0, kTaskbar, ShellAction::ShowSearch},
      {WM_REINDEX, 0, kTaskbar, ShellAction::Reindex},
      {kTaskbar, 0, kTaskbar, ShellAction::AddIcon},
      {kTaskbar, 0, 0, ShellAction::Default},
      // Before "TaskbarCreated" is registered its number is 0, like WM_NULL.
      {wm::kNull, 0, 0, ShellAction::Default},
      {0x0010 /* WM_CLOSE */, 0, kTaskbar, ShellAction::Default},
      {kWmApp + 5, 0, kTaskbar, ShellAction::Default},
  };
  for (const Case& c : cases)
    EXPECT_EQ(shell_action(c.msg, c.lparam, c.taskbar), c.action) << std::hex << c.msg << " " << c.lparam;
}

// Only the low 16 bits count, whatever the high word or the upper 32 bits of a 64-bit value hold.
TEST(ShellAction, CommandIdIsTheLowWordOfWParam) {
  EXPECT_EQ(command_id(ID_QUIT), ID_QUIT);
  EXPECT_EQ(command_id(0x0001'0000u | ID_QUIT), ID_QUIT);  // menu notification code in the high word
  EXPECT_EQ(command_id(0xFFFF'FFFF'0000'03EBull), ID_REINDEX);
}

// The timer is done once more than 100 ticks came before or any summon happened. At exactly 100
// ticks it still runs.
TEST(StartupTimer, StopsAfterTheHundredAndSecondTickOrTheFirstSummon) {
  struct Case {
    std::uint32_t ticks_before;
    std::uint64_t summons;
    bool done;
  } cases[] = {{0, 0, false}, {100, 0, false}, {101, 0, true}, {0, 1, true}, {4000000000u, 0, true}};
  for (const Case& c : cases) EXPECT_EQ(startup_timer_done(c.ticks_before, c.summons), c.done) << c.ticks_before;
}

// Every result carries 0x4000 even with no modifier set, as the F5 case shows.
TEST(HotkeyModifiers, AlwaysNoRepeat) {
  EXPECT_EQ(hotkey_modifiers(default_hotkey()), 0x4002u);
  EXPECT_EQ(hotkey_modifiers({true, true, true, true, "K"}), 0x400Fu);
  EXPECT_EQ(hotkey_modifiers({false, true, false, true, "K"}), 0x4009u);
  EXPECT_EQ(hotkey_modifiers({false, false, false, false, "F5"}), 0x4000u);
}

TEST(TrayMenu, DefaultSettings) {
  // With no update version and autostart off, there are nine items and none is checked.
  std::vector<MenuItem> want = {
      {ID_OPEN, kMenuDefault, "Virtak 열기\tCtrl + Space"},
      {ID_SETTINGS, kMenuPlain, "설정..."},
      {ID_REINDEX, kMenuPlain, "색인 다시 만들기"},
      {0, kMenuSeparator, ""},
      {ID_AUTOSTART, kMenuPlain, "Windows 시작 시 실행"},
      {0, kMenuSeparator, ""},
      {ID_MANUAL, kMenuPlain, "사용 설명서"},
      {0, kMenuSeparator, ""},
      {ID_QUIT, kMenuPlain, "종료"},
  };
  EXPECT_EQ(tray_menu_items(hotkey_label(default_hotkey()), false, std::nullopt), want);
}

TEST(TrayMenu, CheckMarkUpdateItemAndMissingSettings) {
  // A version adds one item after the autostart separator, which moves the manual to index 7. The
  // true flag checks the autostart item.
  std::vector<MenuItem> items = tray_menu_items(std::nullopt, true, "2.4.0");
  ASSERT_EQ(items.size(), 10u);
  // Without settings the label is empty and the text ends with the tab.
  EXPECT_EQ(items[0].text, "Virtak 열기\t");
  EXPECT_EQ(items[4], (MenuItem{ID_AUTOSTART, kMenuChecked, "Windows 시작 시 실행"}));
  EXPECT_EQ(items[5].flags, kMenuSeparator);
  EXPECT_EQ(items[6], (MenuItem{ID_UPDATE, kMenuPlain, "새 버전 2.4.0 받기..."}));
  EXPECT_EQ(items[7].id, ID_MANUAL);
}

TEST(ShellTexts, LabelsInTooltipAndBalloons) {
  EXPECT_EQ(tray_tooltip_text("Ctrl + Space"), "Virtak (Ctrl + Space)");
  EXPECT_EQ(first_run_balloon_text("Alt + F1"),
            "Alt + F1 를 눌러 검색하세요. 처음에는 드라이브 전체를 색인하느라 몇 분 걸릴 수 있습니다.");
  EXPECT_EQ(hotkey_failed_balloon_text("Ctrl + Space"),
            "Ctrl + Space 키를 다른 프로그램이 사용 중입니다. 트레이 아이콘 → 설정에서 다른 단축키를 선택하세요.");
}

// The capacity counts a terminator, so at most capacity - 1 UTF-16 units are kept. A surrogate
// pair that would cross that limit is dropped whole, and nothing after it is kept.
TEST(FitUtf16, CutsAtCapacityMinusOneWithoutSplittingPairs) {
  const std::string emoji = "\xF0\x9F\x98\x80";  // U+1F600, two units
  struct Case {
    const char* name;
    std::string text;
    std::size_t capacity;
    std::u16string out;
  } cases[] = {
      {"empty", "", 8, u""},
      {"fits exactly", "abcdefg", 8, u"abcdefg"},
      {"one over", "abcdefgh", 8, u"abcdefg"},
      {"counts units, not bytes", "가나다라", 3, u"가나"},
      {"pair ends at the limit", "abcde" + emoji, 8, u"abcde\U0001F600"},
      {"pair across the limit", "abcdef" + emoji, 8, u"abcdef"},
      {"pair across, more after", "abcdef" + emoji + "z", 8, u"abcdef"},
      {"pair only, no room", emoji, 2, u""},
      {"room for the terminator only", "abc", 1, u""},
      {"no field", "abc", 0, u""},
  };
  for (const Case& c : cases) EXPECT_EQ(fit_utf16(c.text, c.capacity), c.out) << c.name;
}

TEST(FitUtf16, NotificationFieldSizes) {
  // Each field size keeps one unit less than its capacity.
  std::string long_text(300, 'x');
  EXPECT_EQ(fit_utf16(long_text, 128).size(), 127u);
  EXPECT_EQ(fit_utf16(long_text, 64).size(), 63u);
  EXPECT_EQ(fit_utf16(long_text, 256).size(), 255u);
  // 126 units then a pair: the tooltip keeps 126, never a lone high surrogate.
  std::u16string tip = fit_utf16(std::string(126, 'a') + "\xF0\x9F\x98\x80", 128);
  EXPECT_EQ(tip.size(), 126u);
}

}  // namespace
}  // namespace virtak
