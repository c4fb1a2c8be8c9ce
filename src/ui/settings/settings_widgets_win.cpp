/*
 * Settings controls built on ImGui, each writing straight into the value it is bound to. Row
 * widgets take a RightToLeft row and place themselves from its right edge. Combos and sliders go
 * through the local combo and slider helpers, which change the bound value only on a user action.
 * The category rows, the select-all pair and the advanced-key line draw at the cursor, then move
 * the cursor back to the row's top-left and reserve one Dummy of the whole row, so the column
 * advances by a fixed height.
 */
#include "ui/settings/settings_widgets_win.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "ui/common/fonts.h"
#include "ui/common/text_layout.h"
#include "ui/settings/settings_blocks_win.h"
#include "ui/settings/settings_fonts.h"
#include "ui/settings/settings_style.h"
#include "ui/settings/typed_number.h"

namespace virtak {
namespace {

// A combo box of `width` points at the row's right edge; `items` are
// (label, selected) pairs and the index of the chosen one is returned.
std::optional<std::size_t> combo(const SettingsUi& ui, RightToLeft& row, const char* id, float width,
                                 const std::string& shown, const std::vector<std::pair<std::string, bool>>& items) {
  // ImGui's frame height keeps the combo level with the other framed controls in the row.
  const ImVec2 size(ui.px(width), ImGui::GetFrameHeight());
  ImGui::SetCursorScreenPos(row.place(size));
  ImGui::SetNextItemWidth(size.x);
  // The frame background borrows the button colour, as the slider and checkbox do.
  ImGui::PushStyleColor(ImGuiCol_FrameBg, ImGui::GetStyleColorVec4(ImGuiCol_Button));
  ImGui::PushFont(font_for_text(shown, kBodySize, false));
  std::optional<std::size_t> chosen;
  if (ImGui::BeginCombo(id, shown.c_str())) {
    // The list keeps the toolkit's spacing; the page around it has none.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ui.px(8), ui.px(4)));
    for (std::size_t i = 0; i < items.size(); ++i) {
      // IDs by index keep two items with the same label apart.
      ImGui::PushID(static_cast<int>(i));
      prepare_glyphs(items[i].first);
      if (ImGui::Selectable(items[i].first.c_str(), items[i].second)) chosen = i;
      // When the list opens, keyboard focus starts on the selected item.
      if (items[i].second && ImGui::IsWindowAppearing()) ImGui::SetItemDefaultFocus();
      ImGui::PopID();
    }
    ImGui::PopStyleVar();
    ImGui::EndCombo();
  }
  ImGui::PopFont();
  ImGui::PopStyleColor();
  // Empty unless an item was clicked this frame; the caller then leaves its value unchanged.
  return chosen;
}

void slider(const SettingsUi& ui, RightToLeft& row, const char* id, std::uint64_t& value, std::uint64_t min,
            std::uint64_t max) {
  const float h = ImGui::GetFrameHeight();
  // Both widgets' IDs sit under `id`, so several sliders on one page do not clash.
  ImGui::PushID(id);
  // The number first: it sits at the row's right edge, the slider to its left.
  const ImVec2 number_size(ui.px(48), h);
  ImGui::SetCursorScreenPos(row.place(number_size));
  ImGui::SetNextItemWidth(number_size.x);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(ui.px(6), ImGui::GetStyle().FramePadding.y));
  // While the field is active ImGui keeps the typed text itself and hands it
  // back in the frame the field is left (Enter, a click elsewhere, Tab);
  // Escape hands back the text it started with.
  std::array<char, 32> text{};
  // The last byte stays zero so the text is terminated; a uint64 has at most 20 digits, well
  // within 31.
  std::to_chars(text.data(), text.data() + text.size() - 1, value);
  ImGui::InputText("##number", text.data(), text.size(),
                   ImGuiInputTextFlags_CharsDecimal | ImGuiInputTextFlags_AutoSelectAll);
  // The text is parsed only in the frame the field is left. typed_number keeps the old value for
  // unusable text and clamps the rest: typing 99 into max_results gives 30.
  if (ImGui::IsItemDeactivated()) value = typed_number(text.data(), value, min, max);
  ImGui::PopStyleVar();

  const ImVec2 slider_size(ui.px(120), h);
  // Placed second, so it sits left of the number with the row's spacing between them.
  ImGui::SetCursorScreenPos(row.place(slider_size));
  ImGui::SetNextItemWidth(slider_size.x);
  ImGui::PushStyleColor(ImGuiCol_FrameBg, ImGui::GetStyleColorVec4(ImGuiCol_Button));
  // A stored value outside the range is drawn at the nearer end, e.g. a max_depth of 25 shows at
  // 20, but it changes only when the slider is dragged.
  std::uint64_t dragged = std::clamp(value, min, max);
  // The empty format hides the number inside the slider, and NoInput turns off its text entry; the
  // field beside it does that job.
  if (ImGui::SliderScalar("##slider", ImGuiDataType_U64, &dragged, &min, &max, "",
                          ImGuiSliderFlags_AlwaysClamp | ImGuiSliderFlags_NoInput)) {
    value = dragged;
  }
  ImGui::PopStyleColor();
  ImGui::PopID();
}

// An ImGui checkbox with an 18-point box, its label in the text colour.
void checkbox_at(const SettingsUi& ui, ImVec2 centre_left, bool& flag, std::string_view text) {
  // The vertical padding makes the frame height (font size plus twice the padding) come to 18
  // points, given a current font of body size.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(ui.px(2), (ui.px(18) - ui_pixels(kBodySize)) / 2));
  // That frame height centres the box on centre_left.y.
  ImGui::SetCursorScreenPos(ImVec2(centre_left.x, centre_left.y - ImGui::GetFrameHeight() / 2));
  ImGui::PushStyleColor(ImGuiCol_FrameBg, ImGui::GetStyleColorVec4(ImGuiCol_Button));
  // Pushed for the label; the matching pop comes from TextColour's destructor at the end of the
  // function.
  TextColour colour(ui.palette.text);
  // Copied so that ImGui gets a terminated label.
  const std::string label(text);
  prepare_glyphs(label);
  ImGui::Checkbox(label.c_str(), &flag);
  ImGui::PopStyleColor();
  ImGui::PopStyleVar();
}

}  // namespace

void toggle_row_widget(const SettingsUi& ui, RightToLeft& row, bool& flag) {
  const ImVec2 at = row.place(ImVec2(ui.px(kSwitchSize.x), ui.px(kSwitchSize.y)));
  toggle_switch(ui, at, flag, ui.palette.accent, ui.palette.control);
}

void modifier_toggles(const SettingsUi& ui, RightToLeft& row, Hotkey& hotkey) {
  // Win comes first because the first placed sits at the right edge; read left to right, the
  // buttons come out Ctrl, Alt, Shift, Win.
  const std::array<std::pair<const char*, bool*>, 4> buttons = {
      {{"Win", &hotkey.win}, {"Shift", &hotkey.shift}, {"Alt", &hotkey.alt}, {"Ctrl", &hotkey.ctrl}}};
  for (const auto& [name, flag] : buttons) {
    ButtonLook look = ButtonLook::plain(12.5f);
    // The fill and label colours depend on the flag, so a modifier that is on looks different from
    // one that is off.
    look.fill = modifier_fill(ui.palette, *flag);
    look.label = modifier_label(ui.palette, *flag);
    // Each button is measured, placed, then drawn, so the next position allows for its width.
    if (button_at(ui, name, row.place(button_size(ui, name, look)), look)) *flag = !*flag;
  }
}

void reset_hotkey_button(const SettingsUi& ui, RightToLeft& row, Hotkey& hotkey) {
  const ButtonLook look = ButtonLook::plain(kButtonSize);
  if (button_at(ui, "Ctrl + Space", row.place(button_size(ui, "Ctrl + Space", look)), look)) {
    hotkey = default_hotkey();
  }
}

void hotkey_key_combo(const SettingsUi& ui, RightToLeft& row, const std::vector<std::string>& keys, std::string& key) {
  std::vector<std::pair<std::string, bool>> items;
  // Marks the entry equal to the current key; if none matches, the combo still shows the key as
  // its text, with no item marked.
  for (const std::string& name : keys) items.emplace_back(name, name == key);
  // The chosen index addresses keys directly because items were built in the same order.
  if (auto chosen = combo(ui, row, "##hk_key", 96, key, items)) key = keys[*chosen];
}

void theme_combo(const SettingsUi& ui, RightToLeft& row, Theme& theme) {
  constexpr std::array<std::pair<const char*, Theme>, 3> kThemes = {
      {{"시스템 설정 따름", Theme::System}, {"다크", Theme::Dark}, {"라이트", Theme::Light}}};
  std::vector<std::pair<std::string, bool>> items;
  std::string shown;
  for (const auto& [name, value] : kThemes) {
    items.emplace_back(name, value == theme);
    // If theme matches none of the three, shown stays empty and no item is marked.
    if (value == theme) shown = name;
  }
  if (auto chosen = combo(ui, row, "##theme", 150, shown, items)) theme = kThemes[*chosen].second;
}

void web_engine_combo(const SettingsUi& ui, RightToLeft& row, std::string& engine) {
  constexpr std::array<const char*, 4> kEngines = {"Google", "Naver", "Bing", "DuckDuckGo"};
  std::vector<std::pair<std::string, bool>> items;
  for (const char* name : kEngines) items.emplace_back(name, engine == name);
  // An engine not among the four still shows as the combo's text, with nothing marked.
  if (auto chosen = combo(ui, row, "##engine", 150, engine, items)) engine = kEngines[*chosen];
}

void reindex_interval_combo(const SettingsUi& ui, RightToLeft& row, std::uint32_t& minutes) {
  constexpr std::array<std::uint32_t, 5> kMinutes = {30, 60, 180, 360, 720};
  // The list and the shown text use the same format, so a stored value outside kMinutes, e.g. 45,
  // still shows as its own number.
  auto text = [](std::uint32_t n) { return std::to_string(n) + "분마다"; };
  std::vector<std::pair<std::string, bool>> items;
  for (std::uint32_t n : kMinutes) items.emplace_back(text(n), n == minutes);
  if (auto chosen = combo(ui, row, "##reidx", 120, text(minutes), items)) minutes = kMinutes[*chosen];
}

void max_results_slider(const SettingsUi& ui, RightToLeft& row, std::uint64_t& value) {
  // Stored values outside 6 to 30 are brought into range only when the user edits them.
  slider(ui, row, "max_results", value, 6, 30);
}

void max_depth_slider(const SettingsUi& ui, RightToLeft& row, std::uint64_t& value) {
  slider(ui, row, "max_depth", value, 2, 20);
}

void network_depth_slider(const SettingsUi& ui, RightToLeft& row, std::uint64_t& value) {
  slider(ui, row, "network_depth", value, 1, 10);
}

void online_category_row(const SettingsUi& ui, float width, bool& flag, std::string_view title,
                         std::string_view example) {
  const ImVec2 top_left = ImGui::GetCursorScreenPos();
  // The checkbox and the example are both centred on the middle of a 46-point row.
  const float cy = top_left.y + ui.px(46) / 2;
  // The flag's address as the ID keeps rows with equal titles apart.
  ImGui::PushID(&flag);
  checkbox_at(ui, ImVec2(top_left.x, cy), flag, title);
  ImGui::PopID();
  // The example starts 6 points right of the checkbox, the last item drawn, label included.
  const float x = ImGui::GetItemRectMax().x + ui.px(6);
  const float h = text_size(kSmallSize, false, example).y;
  draw_text(ImGui::GetWindowDrawList(), kSmallSize, false, ui.palette.weak_text, example, ImVec2(x, cy - h / 2));
  // Back to the row's top-left, so the Dummy reserves the whole row once, whatever the checkbox
  // took.
  ImGui::SetCursorScreenPos(top_left);
  ImGui::Dummy(ImVec2(width, ui.px(46)));
}

void category_checkbox(const SettingsUi& ui, float width, bool& flag, std::string_view text) {
  const ImVec2 top_left = ImGui::GetCursorScreenPos();
  ImGui::PushID(&flag);
  // Same layout as online_category_row, at 36 points and without the example.
  checkbox_at(ui, ImVec2(top_left.x, top_left.y + ui.px(36) / 2), flag, text);
  ImGui::PopID();
  ImGui::SetCursorScreenPos(top_left);
  ImGui::Dummy(ImVec2(width, ui.px(36)));
}

std::optional<bool> select_all_buttons(const SettingsUi& ui) {
  const ButtonLook look = ButtonLook::plain(kButtonSize);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // Both are measured first, so the second can be placed after the first plus ImGui's item
  // spacing.
  const ImVec2 first = button_size(ui, "모두 선택", look);
  const ImVec2 second = button_size(ui, "모두 해제", look);
  const float gap = ImGui::GetStyle().ItemSpacing.x;
  std::optional<bool> choice;
  if (button_at(ui, "모두 선택", at, look)) choice = true;
  if (button_at(ui, "모두 해제", ImVec2(at.x + first.x + gap, at.y), look)) choice = false;
  ImGui::SetCursorScreenPos(at);
  // Reserves the pair's full width and the taller of the two heights.
  ImGui::Dummy(ImVec2(first.x + gap + second.x, std::max(first.y, second.y)));
  return choice;
}

void advanced_key_toggle(const SettingsUi& ui, bool& open) {
  const char* text = open ? "▾ 고급: 카카오 REST API 키 직접 입력" : "▸ 고급: 카카오 REST API 키 직접 입력";
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const ImVec2 size = link_size(text, kBodySize);
  // The link is inset 4 points, and the Dummy below includes that inset in its width.
  if (link_at(ui, "##advanced", text, ImVec2(at.x + ui.px(4), at.y), kBodySize)) open = !open;
  ImGui::SetCursorScreenPos(at);
  ImGui::Dummy(ImVec2(ui.px(4) + size.x, size.y));
}

}  // namespace virtak
