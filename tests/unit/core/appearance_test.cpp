// The decisions behind a window's native look: theme, build number and the
// ordered calls for each kind of window.
#include "core/appearance.h"

#include <gtest/gtest.h>

#include <vector>

namespace virtak {
namespace {

using S = StyleStep;

// Only the two DWORD types with exactly four bytes give a number. The big-endian type reads the
// high byte first, so 1,0,0,0 read that way is 0x01000000. Two or eight bytes, text or binary give
// no value.
TEST(Appearance, RegistryDwordTakesOnlyFourByteNumbers) {
  const std::vector<std::uint8_t> one_le{1, 0, 0, 0}, one_be{0, 0, 0, 1}, text{'1', 0, 0, 0};
  EXPECT_EQ(registry_dword(reg_type::kDword, one_le), 1u);
  EXPECT_EQ(registry_dword(reg_type::kDwordBigEndian, one_be), 1u);
  EXPECT_EQ(registry_dword(reg_type::kDwordBigEndian, one_le), 0x01000000u);
  EXPECT_EQ(registry_dword(reg_type::kSz, text), std::nullopt);
  EXPECT_EQ(registry_dword(reg_type::kBinary, one_le), std::nullopt);
  EXPECT_EQ(registry_dword(reg_type::kDword, std::vector<std::uint8_t>{1, 0}), std::nullopt);
  EXPECT_EQ(registry_dword(reg_type::kDword, std::vector<std::uint8_t>{1, 0, 0, 0, 0, 0, 0, 0}), std::nullopt);
}

TEST(Appearance, ThemeFromConfigAndAppTheme) {
  struct Case {
    Theme theme;
    std::optional<std::uint32_t> light;  // AppsUseLightTheme as read
    bool dark;
  } cases[] = {
      {Theme::System, 1, false},
      {Theme::System, 2, false},
      {Theme::System, 0, true},
      {Theme::System, std::nullopt, true},  // missing, or stored as text
      {Theme::Dark, 1, true},
      {Theme::Light, 0, false},
      {Theme::Light, std::nullopt, false},
  };
  // Under System any value other than 0, such as 2, counts as light, and a missing value counts as
  // dark. The reader is a callback so the test can count whether it was called.
  for (const Case& c : cases) {
    int reads = 0;
    bool dark = theme_is_dark(c.theme, [&] {
      ++reads;
      return c.light;
    });
    EXPECT_EQ(dark, c.dark) << theme_name(c.theme) << " " << c.light.value_or(99);
    // A fixed theme never looks at the system's.
    EXPECT_EQ(reads, c.theme == Theme::System ? 1 : 0);
  }
}

// Only an unsigned decimal that fits in 32 bits is accepted, with at most one leading '+'. Spaces,
// a second sign, '-', dots and hex are refused, and so is 4294967296, one past the maximum.
TEST(Appearance, BuildNumberText) {
  struct Case {
    const char* text;
    std::optional<std::uint32_t> value;
  } cases[] = {
      {"7601", 7601},     {"22621", 22621}, {"+22621", 22621}, {"4294967295", 4294967295u},
      {"4294967296", {}}, {" 22621", {}},   {"22621 ", {}},    {"abc", {}},
      {"", {}},           {"+", {}},        {"++22621", {}},   {"-1", {}},
      {"22621.1", {}},    {"0x5A9D", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_build_number(c.text), c.value) << '"' << c.text << '"';
  // 22621 is the first build accepted for the system backdrop; 22620 and a missing build are
  // refused.
  EXPECT_FALSE(system_backdrop_available(std::nullopt));
  EXPECT_FALSE(system_backdrop_available("22620"));
  EXPECT_TRUE(system_backdrop_available("22621"));
}

// When reads is given, it counts the calls to the build callback, so a test can see whether the
// plan needed the build at all.
std::vector<StyleAction> plan(std::optional<std::string> build, bool blur, bool dark, bool frameless,
                              int* reads = nullptr) {
  return window_style_plan(blur, dark, frameless, [&] {
    if (reads) ++*reads;
    return build;
  });
}

// Every frameless plan starts with theme mode, round corners, tool window and caption removal;
// only the blur steps depend on the build. A build that cannot be parsed is planned like an old
// one.
TEST(Appearance, FramelessPlanByBuildAndBlur) {
  const StyleAction dark_mode{S::DarkMode, 1}, light_mode{S::DarkMode, 0}, round{S::RoundCorners, 2},
      tool{S::ToolWindow}, caption{S::DropCaption}, extend{S::ExtendFrame}, acrylic{S::Backdrop, 3, 0, true},
      no_backdrop{S::Backdrop, 1}, dark_blur{S::Accent, 4, 0x99201E1E}, light_blur{S::Accent, 4, 0x99F6F6F6},
      no_accent{S::Accent, 0, 0};
  struct Case {
    std::optional<std::string> build;
    bool blur, dark;
    std::vector<StyleAction> want;
  } cases[] = {
      // Older builds: the accent blur, tinted for the theme.
      {"7601", true, true, {dark_mode, round, tool, caption, dark_blur}},
      {"22000", true, false, {light_mode, round, tool, caption, light_blur}},
      {"abc", true, true, {dark_mode, round, tool, caption, dark_blur}},
      {" 22621", true, true, {dark_mode, round, tool, caption, dark_blur}},
      {std::nullopt, true, true, {dark_mode, round, tool, caption, dark_blur}},
      // New builds: the system backdrop, the accent only if it fails.
      {"22621", true, true, {dark_mode, round, tool, caption, extend, acrylic, dark_blur}},
      {"+22621", true, false, {light_mode, round, tool, caption, extend, acrylic, light_blur}},
      {"26100", true, true, {dark_mode, round, tool, caption, extend, acrylic, dark_blur}},
      // Blur off: backdrop none where it exists; the accent is always removed.
      {"7601", false, true, {dark_mode, round, tool, caption, no_accent}},
      {"22000", false, false, {light_mode, round, tool, caption, no_accent}},
      {"22621", false, true, {dark_mode, round, tool, caption, no_backdrop, no_accent}},
      {"26100", false, false, {light_mode, round, tool, caption, no_backdrop, no_accent}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plan(c.build, c.blur, c.dark, true), c.want) << c.build.value_or("<none>") << " blur " << c.blur;
  }
}

// With frameless false, the blur flag makes no difference to the plan.
TEST(Appearance, FramedWindowGetsOnlyThemeAndCorners) {
  for (bool blur : {false, true}) {
    int reads = 0;
    EXPECT_EQ(plan("26100", blur, false, false, &reads),
              (std::vector<StyleAction>{{S::DarkMode, 0}, {S::RoundCorners, 2}}));
    EXPECT_EQ(reads, 0);  // no backdrop, so the build does not matter
  }
}

TEST(Appearance, WindowStyleBits) {
  // WS_OVERLAPPEDWINDOW | WS_VISIBLE loses exactly caption, menu and boxes.
  EXPECT_EQ(frameless_style(0x10CF0000), 0x10040000u);
  EXPECT_EQ(frameless_style(0x00C00000), 0u);                           // WS_CAPTION alone
  EXPECT_EQ(frameless_style(0x80080000u), 0x80000000u);                 // WS_POPUP | WS_SYSMENU
  // When none of the bits it clears are set, frameless_style returns no value instead of the
  // unchanged style.
  EXPECT_EQ(frameless_style(0x80000000u | 0x10000000u), std::nullopt);  // WS_POPUP | WS_VISIBLE
  // 0x40008 becomes 0x88: bit 0x40000 is cleared, 0x80 is set and 0x8 is kept.
  EXPECT_EQ(tool_window_ex_style(0x40000 | 0x8), 0x88u);
  EXPECT_EQ(tool_window_ex_style(0x80), 0x80u);
}

}  // namespace
}  // namespace virtak
