/*
 * Checks the pure hotkey helpers: key-name lookup, the display label and equality.
 */
#include "core/hotkey.h"

#include <gtest/gtest.h>

namespace virtak {
namespace {

// Single letters match in either case, but "Space" and F keys are case-sensitive. F1 to F12 accept
// leading zeros and one plus sign, and a bare F is the letter. A second sign, a minus, overflowing
// digits, a trailing space or non-ASCII text give nothing.
TEST(HotkeyVk, KeyNames) {
  struct Case {
    const char* key;
    std::optional<std::uint32_t> vk;
  } cases[] = {
      {"a", 0x41},  {"A", 0x41},         {"z", 0x5A},   {"1", 0x31},   {"`", 0xC0}, {"Space", 0x20},
      {"F1", 0x70}, {"F12", 0x7B},       {"F05", 0x74}, {"F+5", 0x74}, {"F", 0x46}, {"F13", {}},
      {"F0", {}},   {"f5", {}},          {"space", {}}, {"Tab", {}},   {"", {}},    {"F++5", {}},
      {"F-1", {}},  {"F4294967297", {}}, {"F5 ", {}},   {"é", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(hotkey_vk(c.key), c.vk) << c.key;
}

TEST(HotkeyLabel, FlagsInFixedOrder) {
  EXPECT_EQ(hotkey_label(default_hotkey()), "Ctrl + Space");
  EXPECT_EQ(hotkey_label({true, true, true, true, "K"}), "Ctrl + Alt + Shift + Win + K");
  EXPECT_EQ(hotkey_label({false, false, true, true, "k"}), "Shift + Win + k");
  EXPECT_EQ(hotkey_label({false, false, false, false, "F5"}), "F5");
  // An empty key still leaves the separator after the last flag.
  EXPECT_EQ(hotkey_label({true, false, false, false, ""}), "Ctrl + ");
}

TEST(HotkeyEquals, KeyTextComparedExactly) {
  EXPECT_TRUE(hotkey_equals(default_hotkey(), {true, false, false, false, "Space"}));
  EXPECT_FALSE(hotkey_equals(default_hotkey(), {true, false, false, false, "space"}));
  EXPECT_FALSE(hotkey_equals(default_hotkey(), {true, false, false, true, "Space"}));
}

}  // namespace
}  // namespace virtak
