// The native look on real windows and the registry values it reads.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/appearance.h"
#include "core/appearance_win.h"

namespace virtak {
namespace {

constexpr const wchar_t* kPersonalize = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr const wchar_t* kCurrentVersion = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

// Restores (or removes) one registry value when the test ends.
class ScopedRegValue {
 public:
  // The value is read twice: once for its type and size, then into a buffer of that size trimmed
  // to what was returned. A missing value leaves old_ empty, so the destructor deletes whatever
  // the test wrote.
  ScopedRegValue(HKEY root, const wchar_t* key, const wchar_t* name) : root_(root), key_(key), name_(name) {
    DWORD size = 0;
    if (RegGetValueW(root_, key_, name_, RRF_RT_ANY, &type_, nullptr, &size) == ERROR_SUCCESS) {
      old_.emplace(size, '\0');
      RegGetValueW(root_, key_, name_, RRF_RT_ANY, &type_, old_->data(), &size);
      old_->resize(size);
    }
  }
  ~ScopedRegValue() {
    if (old_) {
      set(type_, old_->data(), static_cast<DWORD>(old_->size()));
    } else {
      remove();
    }
  }
  // A failed ASSERT_EQ here returns only from set, not from the calling test.
  void set(DWORD type, const void* data, DWORD size) {
    ASSERT_EQ(RegSetKeyValueW(root_, key_, name_, type, data, size), ERROR_SUCCESS);
  }
  void remove() { RegDeleteKeyValueW(root_, key_, name_); }

 private:
  HKEY root_;
  const wchar_t* key_;
  const wchar_t* name_;
  DWORD type_ = 0;
  std::optional<std::string> old_;
};

// Each set is seen by the next call, with no caching. Text and binary values holding 1 are not
// DWORDs and count as dark, as does a removed value.
TEST(AppearanceWin, SystemThemeReadsTheAppThemeAtEachCall) {
  ScopedRegValue value(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme");
  Config system;
  system.theme = Theme::System;
  const DWORD one = 1, zero = 0, one_big_endian = 0x01000000;
  const wchar_t text[] = L"1";
  struct Case {
    const char* what;
    DWORD type;
    const void* data;
    DWORD size;
    bool dark;
  } cases[] = {
      {"dword 1", REG_DWORD, &one, 4, false},
      {"dword 0", REG_DWORD, &zero, 4, true},
      {"big-endian 1", REG_DWORD_BIG_ENDIAN, &one_big_endian, 4, false},
      {"text 1", REG_SZ, text, sizeof text, true},
      {"binary 1", REG_BINARY, &one, 4, true},
  };
  for (const Case& c : cases) {
    value.set(c.type, c.data, c.size);
    EXPECT_EQ(is_dark_theme(system), c.dark) << c.what;
  }
  value.remove();
  EXPECT_TRUE(is_dark_theme(system));

  // Fixed themes are checked against the opposite stored value, so a read of the registry would
  // show up as a wrong result.
  value.set(REG_DWORD, &one, 4);
  Config dark = system, light = system;
  dark.theme = Theme::Dark;
  light.theme = Theme::Light;
  EXPECT_TRUE(is_dark_theme(dark));
  value.set(REG_DWORD, &zero, 4);
  EXPECT_FALSE(is_dark_theme(light));
}

// The size given to RegSetKeyValueW is in bytes, so 10 is five wide characters with no terminating
// zero, which the reader must still return whole.
TEST(AppearanceWin, BuildNumberIsReadAtEachCall) {
  ScopedRegValue value(HKEY_LOCAL_MACHINE, kCurrentVersion, L"CurrentBuildNumber");
  std::optional<std::string> build = read_windows_build_number();
  ASSERT_TRUE(build);
  EXPECT_TRUE(parse_build_number(*build)) << *build;
  const wchar_t newer[] = L"22621";
  value.set(REG_SZ, newer, sizeof newer);
  EXPECT_EQ(read_windows_build_number(), "22621");
  // Stored without its terminating zero.
  value.set(REG_SZ, L"26100", 10);
  EXPECT_EQ(read_windows_build_number(), "26100");
  value.remove();
  EXPECT_EQ(read_windows_build_number(), std::nullopt);
}

class AppearanceWindow : public ::testing::Test {
 protected:
  // The STATIC window carries the app-window extended style and a full overlapped frame, so every
  // bit a frameless change removes is present at the start.
  void SetUp() override {
    hwnd_ = CreateWindowExW(WS_EX_APPWINDOW, L"STATIC", L"look", WS_OVERLAPPEDWINDOW, 10, 20, 300, 100, nullptr,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(hwnd_, nullptr);
  }
  void TearDown() override { DestroyWindow(hwnd_); }
  LONG_PTR style() const { return GetWindowLongPtrW(hwnd_, GWL_STYLE); }
  LONG_PTR ex_style() const { return GetWindowLongPtrW(hwnd_, GWL_EXSTYLE); }
  HWND hwnd_ = nullptr;
};

TEST_F(AppearanceWindow, FramelessLosesCaptionAndTaskbarButton) {
  ASSERT_NE(style() & WS_CAPTION, 0);
  for (bool blur : {true, false}) {
    apply_window_style(hwnd_, blur, true, true);
    // 0xCB0000 is exactly what frameless_style cleared from 0x10CF0000 in the portable test. The
    // loop's second pass applies the style to a window that is already frameless.
    EXPECT_EQ(style() & 0xCB0000, 0);
    EXPECT_NE(style() & WS_THICKFRAME, 0);  // bits outside the caption group stay
    EXPECT_EQ(ex_style() & WS_EX_APPWINDOW, 0);
    EXPECT_NE(ex_style() & WS_EX_TOOLWINDOW, 0);
  }
}

// A framed window must come out with both style words unchanged, even with blur on.
TEST_F(AppearanceWindow, FramedWindowKeepsItsFrameAndTaskbarButton) {
  const LONG_PTR before = style(), ex_before = ex_style();
  apply_window_style(hwnd_, true, false, false);
  EXPECT_EQ(style(), before);
  EXPECT_EQ(ex_style(), ex_before);
  // The accent call is harmless where the system lacks it.
  set_accent_policy(hwnd_, 0, 0);
}

}  // namespace
}  // namespace virtak
