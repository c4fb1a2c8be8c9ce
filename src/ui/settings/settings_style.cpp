/*
 * Builds the settings window's ImGui style. settings_visuals gives one fixed colour set for each
 * theme. settings_imgui_style starts from the toolkit's stock dark or light colours, replaces most
 * of them with those visuals, sets borders and rounding, scales every length by `scale`, and only
 * then sets the frame padding. Colours it does not touch keep the stock values.
 */
#include "ui/settings/settings_style.h"

#include <cmath>

#include "ui/settings/settings_fonts.h"

namespace virtak {
namespace {

// Goes through the packed colour so ImGui gets the same premultiplied value it would draw.
ImVec4 colour(Rgba8 premultiplied) { return ImGui::ColorConvertU32ToFloat4(to_imcolor(premultiplied)); }

Rgba8 scaled(Rgba8 c, unsigned percent) {
  // Adding 50 before dividing by 100 rounds to nearest; 255 at 45 % gives (11475 + 50) / 100 =
  // 115.
  auto s = [&](std::uint8_t v) { return static_cast<std::uint8_t>((v * percent + 50) / 100); };
  return {s(c.r), s(c.g), s(c.b), s(c.a)};
}

}  // namespace

SettingsVisuals settings_visuals(bool dark) {
  if (dark) {
    return {.frame_stroke = {20, 20, 20, 20},
            .text = {245, 245, 247, 255},
            .inactive_fill = {64, 64, 68, 255},
            .hovered_fill = {78, 78, 82, 255},
            .active_fill = {55, 55, 55, 255},
            .selection = {10, 132, 255, 255},
            .hyperlink = {10, 132, 255, 255},
            .text_field = {28, 28, 30, 255},
            .window = {44, 44, 46, 255},
            .panel = {30, 30, 30, 255}};
  }
  return {.frame_stroke = {0, 0, 0, 20},
          .text = {29, 29, 31, 255},
          .inactive_fill = {255, 255, 255, 255},
          .hovered_fill = {246, 246, 248, 255},
          .active_fill = {165, 165, 165, 255},
          .selection = {0, 122, 255, 255},
          .hyperlink = {0, 122, 255, 255},
          .text_field = {255, 255, 255, 255},
          .window = {255, 255, 255, 255},
          .panel = {245, 245, 247, 255}};
}

ImGuiStyle settings_imgui_style(bool dark, float scale) {
  const SettingsVisuals v = settings_visuals(dark);
  ImGuiStyle style;
  if (dark) {
    // Starting from the stock colours leaves every slot not set below at the toolkit's value for
    // that theme.
    ImGui::StyleColorsDark(&style);
  } else {
    ImGui::StyleColorsLight(&style);
  }
  ImVec4* c = style.Colors;
  c[ImGuiCol_Text] = colour(v.text);
  c[ImGuiCol_WindowBg] = colour(v.panel);
  // Child windows are transparent, so the panel or sidebar drawn behind them shows through.
  c[ImGuiCol_ChildBg] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_PopupBg] = colour(v.window);
  c[ImGuiCol_Border] = colour(v.frame_stroke);
  c[ImGuiCol_FrameBg] = colour(v.text_field);
  c[ImGuiCol_FrameBgHovered] = colour(v.hovered_fill);
  // A pressed frame keeps the hover fill rather than a darker one.
  c[ImGuiCol_FrameBgActive] = colour(v.hovered_fill);
  c[ImGuiCol_Button] = colour(v.inactive_fill);
  c[ImGuiCol_ButtonHovered] = colour(v.hovered_fill);
  c[ImGuiCol_ButtonActive] = colour(v.active_fill);
  c[ImGuiCol_Header] = colour(v.selection);
  c[ImGuiCol_HeaderHovered] = colour(v.hovered_fill);
  c[ImGuiCol_HeaderActive] = colour(v.selection);
  c[ImGuiCol_CheckMark] = colour(v.text);
  c[ImGuiCol_SliderGrab] = colour(v.selection);
  c[ImGuiCol_SliderGrabActive] = colour(v.selection);
  // Drawn under the selected text, which stays readable through it.
  c[ImGuiCol_TextSelectedBg] = colour(scaled(v.selection, 45));
  c[ImGuiCol_NavHighlight] = colour(v.selection);

  style.FrameBorderSize = 1.0f;
  style.FrameRounding = kWidgetRounding;
  style.GrabRounding = kWidgetRounding;
  style.PopupRounding = kWidgetRounding;
  style.PopupBorderSize = 1.0f;
  style.ChildBorderSize = 0.0f;
  style.WindowBorderSize = 0.0f;
  // Scales the rounding and the toolkit's default sizes set so far; anything set after this line
  // is already in pixels.
  style.ScaleAllSizes(scale);
  // Buttons get their 12 x 5 padding and an explicit height; the other
  // frames (combo boxes, sliders, fields) reach the interact height at the
  // body size through their vertical padding. Set after the scaling, which
  // would round the half pixel away.
  style.FramePadding = ImVec2(std::floor(kButtonPadding.x * scale), (kInteractHeight - kBodySize) / 2 * scale);
  return style;
}

}  // namespace virtak
