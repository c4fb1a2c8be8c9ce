// Finding, placing, showing and hiding the search window, on real windows of
// this process.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "core/placement.h"
#include "core/shared_state.h"
#include "core/shell_win.h"
#include "core/window_control_win.h"

namespace virtak {
namespace {

class SearchWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { set_search_hwnd(nullptr); }
  void TearDown() override {
    for (HWND h : windows_) DestroyWindow(h);
    set_search_hwnd(nullptr);
  }
  HWND make_window(const wchar_t* title, DWORD style = WS_OVERLAPPEDWINDOW) {
    HWND h = CreateWindowExW(0, L"STATIC", title, style, 10, 20, 720, 56, nullptr, nullptr, GetModuleHandleW(nullptr),
                             nullptr);
    windows_.push_back(h);
    return h;
  }

 private:
  std::vector<HWND> windows_;
};

TEST_F(SearchWindowTest, OnlyAWindowTitledExactlyVirtakIsTaken) {
  make_window(L"Virtak Shell");
  make_window(L"virtak");
  make_window(L"Virtak 설정");
  std::uint64_t before = SUMMON_COUNT.load();
  show_search_window();
  EXPECT_EQ(SUMMON_COUNT.load(), before);  // nothing found, nothing counted
  EXPECT_FALSE(search_window_visible());
  EXPECT_EQ(SEARCH_HWND.load(), nullptr);

  // A miss is not remembered: the window created later is found.
  HWND bar = make_window(L"Virtak");
  EXPECT_FALSE(search_window_visible());
  EXPECT_EQ(SEARCH_HWND.load(), bar);
}

TEST_F(SearchWindowTest, ShowPlacesOnTheCursorsWorkAreaFramelessAndTopmost) {
  HWND bar = make_window(L"Virtak");
  std::uint64_t before = SUMMON_COUNT.load();
  show_search_window();
  EXPECT_EQ(SUMMON_COUNT.load(), before + 1);
  EXPECT_TRUE(search_window_visible());
  EXPECT_EQ(GetWindowLongW(bar, GWL_STYLE) & 0xCB0000, 0);
  EXPECT_NE(GetWindowLongW(bar, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);

  POINT cursor{};
  GetCursorPos(&cursor);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  GetMonitorInfoW(MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), &info);
  RECT r{};
  GetWindowRect(bar, &r);
  ScreenPoint want = search_window_position({info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom},
                                            r.right - r.left);
  EXPECT_EQ(r.left, want.x);
  EXPECT_EQ(r.top, want.y);

  // Summoning again counts again; hiding leaves it created but invisible.
  show_search_window();
  EXPECT_EQ(SUMMON_COUNT.load(), before + 2);
  hide_search_window();
  EXPECT_FALSE(search_window_visible());
  EXPECT_TRUE(IsWindow(bar));
}

TEST_F(SearchWindowTest, AStoredHandleIsUsedWithoutLookingUp) {
  HWND other = make_window(L"anything");
  make_window(L"Virtak");
  set_search_hwnd(other);
  show_search_window();
  EXPECT_TRUE(IsWindowVisible(other));
}

TEST(WideBuffer, NeverWritesPastTheField) {
  wchar_t buf[8];
  std::fill(std::begin(buf), std::end(buf), L'Z');
  copy_to_wide_buffer(buf, 4, "abcdef");
  EXPECT_EQ(std::wstring(buf), L"abc");
  EXPECT_EQ(buf[4], L'Z');
  copy_to_wide_buffer(buf, 4, "가\xF0\x9F\x98\x80");  // three units and the 0: an exact fit
  EXPECT_EQ(std::wstring(buf), L"가\U0001F600");
  copy_to_wide_buffer(buf, 3, "가\xF0\x9F\x98\x80");  // the pair would be split
  EXPECT_EQ(std::wstring(buf), L"가");
}

TEST(SettingsWindowLookup, OnlyAShownWindowOfTheSettingsClassIsBroughtForward) {
  if (FindWindowW(kSettingsClass, nullptr) != nullptr) GTEST_SKIP() << "a settings window is open in this session";
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = instance;
  wc.lpszClassName = kSettingsClass;
  ASSERT_NE(RegisterClassW(&wc), 0);
  // Another program's window of the same title, and the window of a settings
  // process that has not drawn its first frame yet.
  HWND other = CreateWindowExW(0, L"STATIC", kSettingsTitle, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                               nullptr, instance, nullptr);
  HWND starting = CreateWindowExW(0, kSettingsClass, kSettingsTitle, WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                                  nullptr, instance, nullptr);
  EXPECT_FALSE(focus_settings_window());
  EXPECT_FALSE(IsWindowVisible(starting));

  ShowWindow(starting, SW_SHOWMINIMIZED);
  EXPECT_TRUE(focus_settings_window());
  EXPECT_TRUE(IsWindowVisible(starting));
  EXPECT_FALSE(IsIconic(starting));
  DestroyWindow(starting);
  DestroyWindow(other);
  UnregisterClassW(kSettingsClass, instance);
}

TEST(ShellRequests, NoMainProcessMeansNoDelivery) {
  // Unit tests never run beside a main process of their own.
  if (FindWindowW(L"VirtakShellWnd", nullptr) != nullptr) GTEST_SKIP() << "a main process runs in this session";
  EXPECT_FALSE(request_reindex());
  request_quit();  // does nothing and returns
}

}  // namespace
}  // namespace virtak
