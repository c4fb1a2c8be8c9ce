/*
 * Layout and drawing helpers shared by the settings pages, working in screen pixels that ui.px
 * derives from points. Text is measured and drawn with the font picked for each string. label,
 * button_at and link_at draw at the cursor or at a given corner, then reserve space or register an
 * ImGui item so that the layout advances and clicks are caught. RightToLeft hands out top-left
 * corners from a row's right edge leftwards, each centred on the row's middle.
 */
#include "ui/settings/settings_ui_win.h"

#include <algorithm>
#include <cfloat>

#include "ui/common/fonts.h"
#include "ui/common/text_layout.h"
#include "ui/settings/settings_style.h"

namespace virtak {

void add_space(const SettingsUi& ui, float points) {
  // Zero or more reserves an empty item so the column grows; a negative amount only moves the
  // cursor up, so what follows overlaps the space above.
  if (points >= 0) {
    ImGui::Dummy(ImVec2(0, ui.px(points)));
    return;
  }
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + ui.px(points)));
}

ImVec2 RightToLeft::place(ImVec2 size) {
  // Example: with right 500, centre 50 and spacing 8, a 100 x 20 element gets (400, 40), and the
  // next element's right edge is 392.
  right_ -= size.x;
  ImVec2 at(right_, centre_y_ - size.y / 2);
  right_ -= spacing_;
  return at;
}

ImVec2 text_size(float size, bool semibold, std::string_view text, float wrap_width) {
  ImFont* font = font_for_text(text, size, semibold);
  // Empty text or a missing font still reports one line's height, so rows keep their size.
  if (font == nullptr || text.empty()) return ImVec2(0, ui_pixels(size));
  // FLT_MAX leaves the size unlimited; lines wrap only when wrap_width is positive.
  return font->CalcTextSizeA(ui_pixels(size), FLT_MAX, wrap_width, text.data(), text.data() + text.size());
}

void draw_text(ImDrawList* dl, float size, bool semibold, Rgba8 colour, std::string_view text, ImVec2 top_left,
               float wrap_width) {
  ImFont* font = font_for_text(text, size, semibold);
  if (font == nullptr || text.empty()) return;
  dl->AddText(font, ui_pixels(size), top_left, to_imcolor(colour), text.data(), text.data() + text.size(), wrap_width);
}

void label(const SettingsUi&, std::string_view text, float size, Rgba8 colour, float wrap_width, bool semibold) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const ImVec2 extent = text_size(size, semibold, text, wrap_width);
  draw_text(ImGui::GetWindowDrawList(), size, semibold, colour, text, at, wrap_width);
  // The text goes straight to the draw list, so this Dummy of the measured size is what moves the
  // cursor and gives the label its place.
  ImGui::Dummy(extent);
}

ImVec2 button_size(const SettingsUi& ui, std::string_view text, const ButtonLook& look) {
  // Measured at regular weight, the same font button_at pushes. The width is the text plus twice
  // the horizontal padding, raised to min_width; the height is raised to the interact height.
  const ImVec2 t = text_size(look.font_size, false, text);
  return ImVec2(std::max(t.x + 2 * ui.px(kButtonPadding.x), ui.px(look.min_width)),
                std::max(t.y + 2 * ui.px(kButtonPadding.y), ui.px(kInteractHeight)));
}

bool button_at(const SettingsUi& ui, const char* text, ImVec2 at, const ButtonLook& look, bool enabled) {
  const ImVec2 size = button_size(ui, text, look);
  ImGui::SetCursorScreenPos(at);
  // Counts the pushed colours so that the single pop matches whatever was pushed.
  int colours = 0;
  if (look.fill) {
    const ImU32 fill = to_imcolor(*look.fill);
    // One fill for all three states, so the button keeps its colour on hover and press.
    for (ImGuiCol c : {ImGuiCol_Button, ImGuiCol_ButtonHovered, ImGuiCol_ButtonActive}) {
      ImGui::PushStyleColor(c, fill);
      ++colours;
    }
  }
  if (look.label) {
    ImGui::PushStyleColor(ImGuiCol_Text, to_imcolor(*look.label));
    ++colours;
  }
  ImGui::PushFont(font_for_text(text, look.font_size, false));
  ImGui::BeginDisabled(!enabled);
  const bool clicked = ImGui::Button(text, size);
  ImGui::EndDisabled();
  ImGui::PopFont();
  ImGui::PopStyleColor(colours);
  // A disabled button still takes its place but never reports a click.
  return clicked && enabled;
}

ImVec2 link_size(std::string_view text, float size) { return text_size(size, false, text); }

bool link_at(const SettingsUi& ui, const char* id, std::string_view text, ImVec2 at, float size) {
  const ImVec2 extent = link_size(text, size);
  ImGui::SetCursorScreenPos(at);
  // The invisible button catches clicks and hover over the text's area; the text itself is drawn
  // by hand below.
  const bool clicked = ImGui::InvisibleButton(id, extent);
  const bool hovered = ImGui::IsItemHovered();
  if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  const ImU32 link = to_imcolor(ui.link);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  ImFont* font = font_for_text(text, size, false);
  if (font != nullptr) dl->AddText(font, ui_pixels(size), at, link, text.data(), text.data() + text.size());
  if (hovered) {
    // The underline sits one point above the text's bottom and appears only while hovered.
    const float y = at.y + extent.y - ui.px(1);
    dl->AddLine(ImVec2(at.x, y), ImVec2(at.x + extent.x, y), link, ui.px(1));
  }
  return clicked;
}

}  // namespace virtak
