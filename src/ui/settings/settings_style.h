#pragma once
// Dear ImGui's look in the settings window: the toolkit's standard dark or
// light colours with the window's own fills, strokes, selection and link
// colours, and its spacing.
#include <imgui.h>

#include "ui/common/premultiplied.h"

namespace virtak {

// Heights of interactive widgets and the padding of buttons, in points.
inline constexpr float kInteractHeight = 26.0f;
inline constexpr ImVec2 kButtonPadding{12.0f, 5.0f};
inline constexpr float kWidgetRounding = 6.0f;

struct SettingsVisuals {
  Rgba8 frame_stroke;   // outlines of widgets and frames
  Rgba8 text;           // widget text
  Rgba8 inactive_fill;  // buttons, combo boxes, slider rails
  Rgba8 hovered_fill;   // under the pointer
  Rgba8 active_fill;    // while pressed
  Rgba8 selection;      // selected items, text selection
  Rgba8 hyperlink;      // links
  Rgba8 text_field;     // background of text fields
  Rgba8 window;         // popups and lists
  Rgba8 panel;          // panels
};

SettingsVisuals settings_visuals(bool dark);

// The whole ImGui style; lengths in points times `scale` (pixels per point).
ImGuiStyle settings_imgui_style(bool dark, float scale);

}  // namespace virtak
