/*
 * Tests the settings palette for both themes, together with its derived colours: the blend of the
 * switch track, the fill of the modifier buttons and the faded palette of a disabled card. It also
 * checks that the ImGui style built for each theme and scale uses the colours of settings_visuals
 * and scales its sizes.
 */
#include "ui/settings/settings_palette.h"

#include <gtest/gtest.h>

#include "ui/settings/settings_style.h"

namespace virtak {
namespace {

TEST(SettingsPalette, BothThemes) {
  const SettingsPalette dark = settings_palette(true), light = settings_palette(false);
  EXPECT_EQ(dark.panel, (Rgba8{30, 30, 30, 255}));
  EXPECT_EQ(dark.sidebar, (Rgba8{37, 37, 39, 255}));
  EXPECT_EQ(dark.card_border, (Rgba8{20, 20, 20, 20}));  // white at alpha 20, premultiplied
  EXPECT_EQ(dark.accent, (Rgba8{10, 132, 255, 255}));
  EXPECT_EQ(light.panel, (Rgba8{245, 245, 247, 255}));
  EXPECT_EQ(light.sidebar, (Rgba8{232, 232, 237, 255}));
  EXPECT_EQ(light.card_border, (Rgba8{0, 0, 0, 20}));
  EXPECT_EQ(light.weak_text, (Rgba8{110, 110, 115, 255}));
  EXPECT_EQ(light.control, (Rgba8{220, 220, 224, 255}));
}

// The track is off + (on − off) × t per channel, rounded and clamped to 0..255. For example, at t
// = −0.5 blue gives 76 − 89.5 = −13.5, which is clamped to 0, and at t = 2 it gives 434, which is
// clamped to 255.
TEST(SwitchColours, TrackBlendsFromOffToOn) {
  const SettingsPalette dark = settings_palette(true);
  struct Case {
    float t;
    Rgba8 track;
  } cases[] = {
      {0.0f, {72, 72, 76, 255}},   {1.0f, {10, 132, 255, 255}},
      {0.5f, {41, 102, 166, 255}},  // (10-72)/2+72 = 41, (132-72)/2+72 = 102, 165.5 rounds up
      {-0.5f, {103, 42, 0, 255}},   // beyond the ends the channels stay in range
      {2.0f, {0, 192, 255, 255}},
  };
  for (const Case& c : cases) EXPECT_EQ(switch_track(dark.accent, dark.control, c.t), c.track) << c.t;
}

// Off is the control colour premultiplied by 0.6 with alpha 153. For example, dark control blue 76
// × 0.6 = 45.6 rounds to 46.
TEST(ModifierColours, OnIsTheAccentOffIsTheControlAtSixtyPercent) {
  const SettingsPalette dark = settings_palette(true), light = settings_palette(false);
  EXPECT_EQ(modifier_fill(dark, true), dark.accent);
  EXPECT_EQ(modifier_fill(dark, false), (Rgba8{43, 43, 46, 153}));
  EXPECT_EQ(modifier_fill(light, false), (Rgba8{132, 132, 134, 153}));
  EXPECT_EQ(modifier_label(dark, true), kWhite);
  EXPECT_EQ(modifier_label(light, false), light.text);
}

// Card, border and weak text are premultiplied by the factor, so a dark border of 20 becomes 12 at
// 0.6. Text and accent stay as they are.
TEST(SettingsPalette, ADisabledCardFadesOnlyWhatTheWindowPaintsItself) {
  const SettingsPalette dark = settings_palette(true);
  const SettingsPalette faded_dark = disabled_card_palette(dark, 0.6f);
  EXPECT_EQ(faded_dark.card, (Rgba8{26, 26, 28, 153}));
  EXPECT_EQ(faded_dark.card_border, (Rgba8{12, 12, 12, 12}));
  EXPECT_EQ(faded_dark.weak_text, (Rgba8{91, 91, 94, 153}));
  // ImGui fades the checkboxes and their labels by itself.
  EXPECT_EQ(faded_dark.text, dark.text);
  EXPECT_EQ(faded_dark.accent, dark.accent);
  EXPECT_EQ(faded(kWhite, 0), (Rgba8{0, 0, 0, 0}));
  EXPECT_EQ(faded(kWhite, 1), kWhite);
}

// FramePadding.y must be 6.25 × scale, so that body text of 13.5 plus twice the padding gives the
// 26-pixel interact height.
TEST(SettingsStyle, TheWindowsColoursAndSizesAtEachScale) {
  for (float scale : {1.0f, 1.5f}) {
    for (bool dark : {true, false}) {
      SCOPED_TRACE(dark);
      const ImGuiStyle style = settings_imgui_style(dark, scale);
      const SettingsVisuals v = settings_visuals(dark);
      auto u32 = [](const ImVec4& c) { return ImGui::ColorConvertFloat4ToU32(c); };
      EXPECT_EQ(u32(style.Colors[ImGuiCol_Button]), to_imcolor(v.inactive_fill));
      EXPECT_EQ(u32(style.Colors[ImGuiCol_ButtonHovered]), to_imcolor(v.hovered_fill));
      EXPECT_EQ(u32(style.Colors[ImGuiCol_Border]), to_imcolor(v.frame_stroke));
      EXPECT_EQ(u32(style.Colors[ImGuiCol_Text]), to_imcolor(v.text));
      EXPECT_EQ(u32(style.Colors[ImGuiCol_PopupBg]), to_imcolor(v.window));
      EXPECT_FLOAT_EQ(style.FrameRounding, 6 * scale);
      EXPECT_FLOAT_EQ(style.FramePadding.x, 12 * scale);
      // A frame at the body size reaches the interact height.
      EXPECT_FLOAT_EQ(13.5f * scale + 2 * style.FramePadding.y, 26 * scale);
    }
  }
  EXPECT_EQ(settings_visuals(true).inactive_fill, (Rgba8{64, 64, 68, 255}));
  EXPECT_EQ(settings_visuals(false).hovered_fill, (Rgba8{246, 246, 248, 255}));
  EXPECT_EQ(settings_visuals(false).hyperlink, (Rgba8{0, 122, 255, 255}));
}

}  // namespace
}  // namespace virtak
