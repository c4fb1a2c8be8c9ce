// The clipboard as another program may fill it.
#include "ui/settings/settings_system_win.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace virtak {
namespace {

class ClipboardTest : public ::testing::Test {
 protected:
  // Setting clipboard data needs an owner window.
  void SetUp() override {
    owner_ = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(owner_, nullptr);
  }
  void TearDown() override { DestroyWindow(owner_); }

  // Puts exactly `units` there as Unicode text: a terminating zero only when
  // they hold one.
  bool put(std::u16string_view units) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, units.size() * sizeof(char16_t));
    if (block == nullptr) return false;
    std::memcpy(GlobalLock(block), units.data(), units.size() * sizeof(char16_t));
    GlobalUnlock(block);
    if (!OpenClipboard(owner_)) {
      GlobalFree(block);
      return false;
    }
    EmptyClipboard();
    const bool set = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    if (!set) GlobalFree(block);
    CloseClipboard();
    return set;
  }

 private:
  HWND owner_ = nullptr;
};

TEST_F(ClipboardTest, TextWithoutATerminatingZeroIsReadToTheEndOfItsBlockOnly) {
  // Windows hands the block back as it was put; Wine 8 writes a zero over its
  // last unit. Either way nothing past the block is read.
  ASSERT_TRUE(put(u"portal-key-0042"));
  std::optional<std::string> text = read_clipboard_text();
  ASSERT_TRUE(text.has_value());
  EXPECT_TRUE(*text == "portal-key-0042" || *text == "portal-key-004") << *text;
  ASSERT_TRUE(put(std::u16string(u"키\0xyz", 5)));
  EXPECT_EQ(read_clipboard_text(), "키");
}

}  // namespace
}  // namespace virtak
