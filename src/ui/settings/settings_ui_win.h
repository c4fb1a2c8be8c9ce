#pragma once
// What the drawing code of one settings frame shares, and the layout helpers
// it is built from. Lengths in the drawing code are logical points; ui.px()
// turns them into the window's pixels, in which ImGui works.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <imgui.h>

#include "ui/common/premultiplied.h"
#include "ui/common/window_runner_win.h"
#include "ui/settings/folder_probe.h"
#include "ui/settings/settings_palette.h"

namespace virtak {

struct SettingsUi {
  SettingsPalette palette;
  Rgba8 link;      // hyperlinks
  float k = 1.0f;  // pixels per point
  WindowContext* ctx = nullptr;
  // Whether listed folders can be reached, from its latest answers.
  const FolderProbe* folders = nullptr;
  float px(float points) const { return points * k; }
};

// Vertical space in the current column; a negative amount moves back up.
void add_space(const SettingsUi& ui, float points);

// Elements added from a row's right edge towards its left, each centred on
// the row's middle: the first one sits at the right edge.
class RightToLeft {
 public:
  RightToLeft(float right, float centre_y, float spacing) : right_(right), centre_y_(centre_y), spacing_(spacing) {}
  // Top-left corner of the next element of `size` (pixels).
  ImVec2 place(ImVec2 size);
  float centre_y() const { return centre_y_; }

 private:
  float right_;
  float centre_y_;
  float spacing_;
};
using RowWidget = std::function<void(RightToLeft&)>;

// Text in the window's fonts (sizes in points).
ImVec2 text_size(float size, bool semibold, std::string_view text, float wrap_width = 0);
void draw_text(ImDrawList* dl, float size, bool semibold, Rgba8 colour, std::string_view text, ImVec2 top_left,
               float wrap_width = 0);
// A label that takes its height in the column; wrapped when wrap_width > 0.
void label(const SettingsUi& ui, std::string_view text, float size, Rgba8 colour, float wrap_width = 0,
           bool semibold = false);

// A plain button of the settings style: 12 x 5 padding, at least the interact
// height, the label at `font_size` points. Colours left empty keep the style's.
struct ButtonLook {
  float font_size = 13.0f;
  float min_width = 0;  // points
  std::optional<Rgba8> fill;
  std::optional<Rgba8> label;
  static ButtonLook plain(float font_size) {
    ButtonLook look;
    look.font_size = font_size;
    return look;
  }
};
ImVec2 button_size(const SettingsUi& ui, std::string_view text, const ButtonLook& look);
// Drawn with its top-left corner at `at` (pixels); true when clicked.
bool button_at(const SettingsUi& ui, const char* text, ImVec2 at, const ButtonLook& look, bool enabled = true);

// Link-styled text; true when clicked.
ImVec2 link_size(std::string_view text, float size);
bool link_at(const SettingsUi& ui, const char* id, std::string_view text, ImVec2 at, float size);

// Pushes ImGui's text colour for a scope.
class TextColour {
 public:
  explicit TextColour(Rgba8 c) { ImGui::PushStyleColor(ImGuiCol_Text, to_imcolor(c)); }
  ~TextColour() { ImGui::PopStyleColor(); }
  TextColour(const TextColour&) = delete;
  TextColour& operator=(const TextColour&) = delete;
};

}  // namespace virtak
