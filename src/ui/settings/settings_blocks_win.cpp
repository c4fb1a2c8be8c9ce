/*
 * Builds the widgets several settings pages share: section headings, the animated switch, the
 * folder-list card with its buttons, and a key-entry block. The switch keeps its knob motion in a
 * static map keyed by ImGui ID. Each frame switch_position reads and updates that map and reports
 * whether the knob is still moving, so toggle_switch can ask for another frame. The folder card
 * draws inside settings_card, writes a click into the caller's selection, and greys out paths the
 * folder probe reports unreachable. key_entry_card uses the caller's `first_block` flag to put a
 * separator only between blocks.
 */
#include "ui/settings/settings_blocks_win.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "ui/settings/settings_account_win.h"
#include "ui/settings/settings_cards_win.h"
#include "ui/settings/settings_fonts.h"

namespace virtak {
namespace {

// One full trip of the knob, from 0 to 1 or back, takes a twelfth of a second.
constexpr double kAnimationSeconds = 1.0 / 12.0;

// Where a switch's knob is between off (0) and on (1), moving linearly from
// wherever it was when the value last changed.
struct SwitchMotion {
  // The knob moves from `from` at time `since` toward `to`.
  float from = 0;
  float to = 0;
  double since = 0;
};

float switch_position(ImGuiID id, bool on, double now, bool& moving) {
  // User-interface thread only; one entry per switch ever drawn.
  static std::unordered_map<ImGuiID, SwitchMotion> motions;
  const float target = on ? 1.0f : 0.0f;
  // A switch seen for the first time starts at rest on its target, so nothing animates on its
  // first frame.
  auto [it, fresh] = motions.try_emplace(id, SwitchMotion{target, target, now});
  SwitchMotion& m = it->second;
  auto at = [&](double t) {
    // Example: from 0 to 1 since 10.0, at 10.05 the progress is 0.05 × 12 = 0.6, so the knob sits
    // at 0.6.
    const double p = std::clamp((t - m.since) / kAnimationSeconds, 0.0, 1.0);
    return m.from + (m.to - m.from) * static_cast<float>(p);
  };
  // A flip mid-way starts the new trip from where the knob is now. A knob at 0.6 going back to 0
  // covers 0.6 of the way in the full twelfth of a second.
  if (!fresh && m.to != target) m = SwitchMotion{at(now), target, now};
  const float t = at(now);
  moving = t != m.to;
  return t;
}

}  // namespace

void section_heading_line(const SettingsUi& ui, std::string_view text) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // The label is drawn 4 points in. Then x goes back to the line's left edge, keeping the y the
  // label left.
  ImGui::SetCursorScreenPos(ImVec2(at.x + ui.px(4), at.y));
  label(ui, text, 12, ui.palette.weak_text);
  ImGui::SetCursorScreenPos(ImVec2(at.x, ImGui::GetCursorScreenPos().y));
}

void section_heading(const SettingsUi& ui, std::string_view text) {
  add_space(ui, 4);
  section_heading_line(ui, text);
  add_space(ui, 4);
}

bool toggle_switch(const SettingsUi& ui, ImVec2 at, bool& on, Rgba8 on_colour, Rgba8 off_colour) {
  const ImVec2 size(ui.px(kSwitchSize.x), ui.px(kSwitchSize.y));
  // The ID is scoped by the bound bool's address, so the motion map tracks each bound value
  // separately.
  ImGui::PushID(&on);
  ImGui::SetCursorScreenPos(at);
  const bool clicked = ImGui::InvisibleButton("##switch", size);
  const ImGuiID id = ImGui::GetItemID();
  ImGui::PopID();
  // The value flips before the position is read, so the knob starts moving in the same frame as
  // the click.
  if (clicked) on = !on;

  bool moving = false;
  const float t = switch_position(id, on, ImGui::GetTime(), moving);
  // More frames are asked for only while the knob moves. Without a context the motion moves on
  // only when other input redraws.
  if (moving && ui.ctx != nullptr) ui.ctx->request_repaint();

  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 max(at.x + size.x, at.y + size.y);
  // The track colour blends between the two colours by the knob position t. The corner radius of
  // half the height gives round ends.
  dl->AddRectFilled(at, max, to_imcolor(switch_track(on_colour, off_colour, t)), std::round(size.y / 2));
  const float r = size.y / 2 - ui.px(2);
  // The knob's centre runs between these two points. At k = 1 and a 40 × 23 switch, r = 9.5, so it
  // runs from at.x + 11.5 to at.x + 28.5.
  const float left = at.x + r + ui.px(2), right = max.x - r - ui.px(2);
  const float x = (1 - t) * left + t * right, y = at.y + size.y / 2;
  // A faint shadow 0.6 points below the knob, drawn first so the white knob covers most of it.
  dl->AddCircleFilled(ImVec2(x, y + ui.px(0.6f)), r, to_imcolor(0, 0, 0, 40));
  dl->AddCircleFilled(ImVec2(x, y), r, to_imcolor(kWhite));
  return clicked;
}

void folder_list_card(const SettingsUi& ui, float width, const std::vector<std::string>& paths,
                      std::optional<std::size_t>& selection, std::string_view empty_text) {
  settings_card(ui, width, [&](float inner) {
    // With no paths, the card holds only the empty text between 12-point spaces.
    if (paths.empty()) {
      add_space(ui, 12);
      label(ui, empty_text, kBodySize, ui.palette.weak_text, inner);
      add_space(ui, 12);
      return;
    }
    ImDrawList* dl = ImGui::GetWindowDrawList();
    for (std::size_t i = 0; i < paths.size(); ++i) {
      if (i > 0) row_separator(ui, inner);
      // Each row's button gets its own ID from its index, since every button shares the label
      // "##folder".
      ImGui::PushID(static_cast<int>(i));
      const ImVec2 min = ImGui::GetCursorScreenPos();
      // A click only selects. Nothing here clears the selection.
      if (ImGui::InvisibleButton("##folder", ImVec2(inner, ui.px(36)))) selection = i;
      ImGui::PopID();
      const ImVec2 max(min.x + inner, min.y + ui.px(36));
      const bool selected = selection == i;
      if (selected) {
        // The highlight reaches 8 pixels past the inner width on each side and stays 3 pixels
        // inside the row's top and bottom.
        dl->AddRectFilled(ImVec2(min.x - ui.px(8), min.y + ui.px(3)), ImVec2(max.x + ui.px(8), max.y - ui.px(3)),
                          to_imcolor(ui.palette.accent), ui.px(6));
      }
      const float cy = (min.y + max.y) / 2;
      const ImU32 icon = to_imcolor(selected ? kWhite : kFolderBlue);
      // Folder icon: an 18 × 14 body centred on the row, with an 8-point-wide tab above its left
      // end.
      const ImVec2 body_min(min.x + ui.px(10) - ui.px(9), cy - ui.px(7));
      dl->AddRectFilled(body_min, ImVec2(body_min.x + ui.px(18), body_min.y + ui.px(14)), icon, ui.px(2));
      dl->AddRectFilled(ImVec2(body_min.x, body_min.y - ui.px(3)), ImVec2(body_min.x + ui.px(8), body_min.y + ui.px(1)),
                        icon, ui.px(1));

      // Drawn as present until the first answer arrives.
      const bool missing = ui.folders != nullptr && ui.folders->reachable(paths[i]) == false;
      const std::string text = missing ? paths[i] + "  (없음)" : paths[i];
      const Rgba8 colour = selected ? kWhite : missing ? ui.palette.weak_text : ui.palette.text;
      const float h = text_size(kButtonSize, false, text).y;
      // Clipped to the row, so a long path never draws past its row.
      dl->PushClipRect(min, max, true);
      draw_text(dl, kButtonSize, false, colour, text, ImVec2(min.x + ui.px(30), cy - h / 2));
      dl->PopClipRect();
    }
  });
}

FolderListClicks folder_list_buttons(const SettingsUi& ui, bool has_selection) {
  FolderListClicks clicks;
  const ButtonLook look = ButtonLook::plain(13);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const ImVec2 add_size = button_size(ui, "＋ 폴더 추가", look);
  const ImVec2 remove_size = button_size(ui, "－ 제거", look);
  clicks.add = button_at(ui, "＋ 폴더 추가", at, look);
  // The last argument makes the remove button usable only while a row is selected.
  clicks.remove = button_at(ui, "－ 제거", ImVec2(at.x + add_size.x + ui.px(4), at.y), look, has_selection);
  ImGui::SetCursorScreenPos(at);
  // The two buttons and the 4-point gap between them take one line at the cursor.
  ImGui::Dummy(ImVec2(add_size.x + ui.px(4) + remove_size.x, std::max(add_size.y, remove_size.y)));
  return clicks;
}

void key_entry_card(const SettingsUi& ui, float inner_width, bool& first_block, const KeyCard& card, std::string& key,
                    bool masked) {
  // Every block after the card's first starts with a separator. The flag is cleared for the blocks
  // and rows that follow.
  if (!first_block) row_separator(ui, inner_width);
  first_block = false;
  add_space(ui, 10);
  label(ui, card.title, kBodySize, ui.palette.text);
  add_space(ui, 2);
  label(ui, card.description, kSmallSize, ui.palette.weak_text);
  add_space(ui, 8);
  key_entry_field(ui, inner_width, key, masked, card.hint, card.button_label, card.page_address);
  add_space(ui, 12);
}

}  // namespace virtak
