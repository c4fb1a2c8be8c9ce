/*
 * Lays out cards and the labelled rows inside them. settings_card draws its body first onto the
 * upper draw-list channel, because the card's height is known only afterwards. It then draws the
 * fill and outline onto the lower channel and merges the two. settings_row draws the title on the
 * left and hands the widget a RightToLeft row anchored at the row's right edge and vertical
 * centre. Both functions then put the cursor back and claim their whole area with a Dummy, so the
 * next item starts below them.
 */
#include "ui/settings/settings_cards_win.h"

#include <algorithm>

#include "ui/settings/settings_fonts.h"

namespace virtak {

void settings_card(const SettingsUi& ui, float width, const std::function<void(float inner_width)>& body) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 top_left = ImGui::GetCursorScreenPos();
  // The fill goes under the rows, but its height is known only after them.
  dl->ChannelsSplit(2);
  dl->ChannelsSetCurrent(1);
  // The body starts 14 pixels in from the left and 2 below the top.
  ImGui::SetCursorScreenPos(ImVec2(top_left.x + ui.px(14), top_left.y + ui.px(2)));
  ImGui::BeginGroup();
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0));
  // 14 pixels of padding on each side, but never less than 1 pixel of inner width.
  body(std::max(width - ui.px(28), 1.0f));
  ImGui::PopStyleVar();
  ImGui::EndGroup();
  // An empty body still gives a card 4 pixels tall: 2 pixels above and 2 below.
  const float bottom = std::max(ImGui::GetItemRectMax().y, top_left.y + ui.px(2)) + ui.px(2);
  dl->ChannelsSetCurrent(0);
  const ImVec2 bottom_right(top_left.x + width, bottom);
  dl->AddRectFilled(top_left, bottom_right, to_imcolor(ui.palette.card), ui.px(10));
  dl->AddRect(top_left, bottom_right, to_imcolor(ui.palette.card_border), ui.px(10), 0, ui.px(1));
  // The merge must come before anything else draws to this list, or later items would land on a
  // channel.
  dl->ChannelsMerge();
  ImGui::SetCursorScreenPos(ImVec2(top_left.x, bottom));
  ImGui::Dummy(ImVec2(width, ui.px(18)));
}

void row_separator(const SettingsUi& ui, float inner_width) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // Centred on the row's top edge, one pixel wide.
  const float y = at.y + 0.5f;
  ImGui::GetWindowDrawList()->AddLine(ImVec2(at.x, y), ImVec2(at.x + inner_width, y),
                                      to_imcolor(ui.palette.card_border), ui.px(1));
}

void row_label(const SettingsUi& ui, ImVec2 row_top_left, std::optional<std::string_view> description,
               std::string_view title) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  float y = row_top_left.y + ui.px(description ? 9 : 12);
  draw_text(dl, kBodySize, false, ui.palette.text, title, ImVec2(row_top_left.x, y));
  if (!description) return;
  y += text_size(kBodySize, false, title).y + ui.px(2);
  draw_text(dl, kSmallSize, false, ui.palette.weak_text, *description, ImVec2(row_top_left.x, y));
}

void settings_row(const SettingsUi& ui, float width, std::string_view title,
                  std::optional<std::string_view> description, const RowWidget& widget) {
  const float h = ui.px(row_height(description.has_value()));
  const ImVec2 top_left = ImGui::GetCursorScreenPos();
  row_label(ui, top_left, description, title);
  // Widgets in different rows get separate IDs through the title, even when their own labels are
  // the same.
  ImGui::PushID(title.data(), title.data() + title.size());
  // Widgets are placed leftward from the row's right edge, centred on its mid-height.
  RightToLeft right(top_left.x + width, top_left.y + h / 2, ImGui::GetStyle().ItemSpacing.x);
  widget(right);
  ImGui::PopID();
  ImGui::SetCursorScreenPos(top_left);
  // The row claims its fixed height whatever the widget drew.
  ImGui::Dummy(ImVec2(width, h));
}

}  // namespace virtak
