/*
 * Draws ImGui widgets for settings rows, status lines, the sidebar header and the About page. Row
 * widgets measure themselves and take their position from RightToLeft::place, which hands out
 * space from the row's right edge. Text and icons go straight to the window's draw list, which
 * does not move the layout cursor, so each such drawer reserves its space with Dummy or add_space.
 * Clicks open addresses through shell_open, send a re-index request, or start an update job on the
 * settings workers.
 */
#include "ui/settings/settings_info_win.h"

#include <algorithm>
#include <cmath>

#include "core/config.h"
#include "core/hotkey.h"
#include "core/shell_open_win.h"
#include "core/window_control_win.h"
#include "endpoints.h"
#include "ui/settings/about_page.h"
#include "ui/settings/locations_page.h"
#include "ui/settings/settings_fonts.h"
#include "ui/settings/settings_text.h"
#include "ui/settings/settings_workers.h"

namespace virtak {

void reindex_now_button(const SettingsUi& ui, RightToLeft& row, std::optional<std::string>& message) {
  const ButtonLook look = ButtonLook::plain(kButtonSize);
  // The button is measured first so the row can place it at its right edge; each click replaces
  // `message` with the new outcome.
  if (button_at(ui, "지금 다시 색인", row.place(button_size(ui, "지금 다시 색인", look)), look)) {
    message = reindex_message(request_reindex());
  }
}

void hotkey_status_line(const SettingsUi& ui, std::string_view text, Rgba8 colour) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // Indents 4 points for the label, then sets x back to where it was while keeping the y the label
  // advanced to, so the next item starts at the left edge below it.
  ImGui::SetCursorScreenPos(ImVec2(at.x + ui.px(4), at.y));
  label(ui, text, 12, colour);
  ImGui::SetCursorScreenPos(ImVec2(at.x, ImGui::GetCursorScreenPos().y));
}

void root_counts_line(const SettingsUi& ui, const std::vector<std::string>& items) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  if (items.empty()) {
    // With no items only a zero-height Dummy is submitted, and no text is drawn.
    ImGui::Dummy(ImVec2(ui.px(4), 0));
    return;
  }
  ImGui::SetCursorScreenPos(ImVec2(at.x + ui.px(4), at.y));
  label(ui, root_counts_text(items), kSmallSize, ui.palette.weak_text);
  ImGui::SetCursorScreenPos(ImVec2(at.x, ImGui::GetCursorScreenPos().y));
}

void value_label(const SettingsUi& ui, RightToLeft& row, std::string_view text) {
  const ImVec2 size = text_size(kBodySize, false, text);
  // Drawn on the draw list at the placed position, not as an ImGui item, so it does not react to
  // the pointer.
  draw_text(ImGui::GetWindowDrawList(), kBodySize, false, ui.palette.weak_text, text, row.place(size));
}

// For rows that show nothing on the right.
void empty_widget(const SettingsUi&, RightToLeft&) {}

void contact_link(const SettingsUi& ui, RightToLeft& row) {
  const std::string_view address = endpoints::kContactEmail;
  if (link_at(ui, "##contact", address, row.place(link_size(address, kBodySize)), kBodySize)) {
    // The mailto: prefix makes the shell open a mail program for the address.
    shell_open("mailto:" + std::string(address));
  }
}

void site_link(const SettingsUi& ui, RightToLeft& row) {
  const std::string_view address = endpoints::kHome;
  if (link_at(ui, "##site", address, row.place(link_size(address, kBodySize)), kBodySize)) shell_open(address);
}

void page_link(const SettingsUi& ui, RightToLeft& row, std::string_view address) {
  const std::string text = web_site_domain(endpoints::kHome) + "에서 보기";
  // The address goes into the ID stack so that several page links in one window, all labelled
  // "##page", get distinct IDs.
  ImGui::PushID(address.data(), address.data() + address.size());
  if (link_at(ui, "##page", text, row.place(link_size(text, kBodySize)), kBodySize)) shell_open(address);
  ImGui::PopID();
}

void draw_app_icon(ImDrawList* dl, ImVec2 min, float w) {
  const ImVec2 square_min(min.x + 0.04f * w, min.y + 0.04f * w);
  const ImVec2 square_max(min.x + 0.96f * w, min.y + 0.96f * w);
  // Rounded and capped at 255; for w = 36 this is round(8.28) = 8.
  const float radius = std::min(std::round(0.23f * w), 255.0f);
  dl->AddRectFilled(square_min, square_max, to_imcolor(10, 110, 240, 255), radius);
  // The highlight over the upper half, its two top corners rounded.
  dl->AddRectFilled(square_min, ImVec2(square_max.x, min.y + w / 2), to_imcolor(22, 22, 22, 22),
                    std::min(std::floor(0.23f * w), 255.0f), ImDrawFlags_RoundCornersTop);
  const ImVec2 lens(min.x + w / 2 - 0.06f * w, min.y + w / 2 - 0.06f * w);
  dl->AddCircle(lens, 0.2f * w, to_imcolor(kWhite), 0, 0.075f * w);
  // The radius times cos 45 degrees, so the handle starts on the lens circle down and to the
  // right.
  const float d = 0.2f * w * 0.70710677f;
  const ImVec2 from(lens.x + d, lens.y + d);
  dl->AddLine(from, ImVec2(from.x + 0.17f * w, from.y + 0.17f * w), to_imcolor(kWhite), 0.1f * w);
}

void sidebar_header(const SettingsUi& ui, const Hotkey& hotkey) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  draw_app_icon(dl, at, ui.px(36));
  // The name and hot-key line start right of the 36-point icon, one item spacing away.
  const float x = at.x + ui.px(36) + ImGui::GetStyle().ItemSpacing.x;
  float y = at.y + ui.px(1);
  draw_text(dl, 15, true, ui.palette.text, "Virtak", ImVec2(x, y));
  y += text_size(15, true, "Virtak").y;
  draw_text(dl, kSmallSize, false, ui.palette.weak_text, hotkey_label(hotkey) + " 로 열기", ImVec2(x, y));
  // Reserves only the icon's square, since the texts above were drawn without moving the cursor.
  ImGui::Dummy(ImVec2(ui.px(36), ui.px(36)));
}

void update_button(const SettingsUi& ui, RightToLeft& row, const std::optional<UpdateInfo>& pending,
                   const UpdateJobState& job_state, const UpdateJobPtr& job) {
  // The label, fill and enabled state come from the job state and whether an update is pending; a
  // primary look gets the accent fill with a white label.
  const UpdateButtonLook shown = update_button_look(job_state, pending.has_value());
  ButtonLook look = ButtonLook::plain(kButtonSize);
  if (shown.primary) {
    look.fill = ui.palette.accent;
    look.label = kWhite;
  }
  const std::string text(shown.label);
  if (!button_at(ui, text.c_str(), row.place(button_size(ui, text, look)), look, shown.enabled)) return;
  // Null when the UI has no context; otherwise handed to the job along with the workers.
  RepaintPtr repaint = ui.ctx != nullptr ? ui.ctx->repaint_handle() : nullptr;
  // Installs only when the look asks for it and an update is pending; every other click starts a
  // check.
  if (shown.installs && pending) {
    start_update_install(*pending, job, std::move(repaint), settings_workers());
  } else {
    start_update_check(job, std::move(repaint), settings_workers());
  }
}

void about_header(const SettingsUi& ui, float width) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  add_space(ui, 8);
  const float icon = ui.px(88);
  draw_app_icon(dl, ImVec2(at.x + (width - icon) / 2, ImGui::GetCursorScreenPos().y), icon);
  // The icon was drawn at the cursor after the first 8 points, so its 88 points plus a 10-point
  // gap are added here.
  add_space(ui, 88 + 10);
  auto centred = [&](std::string_view text, float size, bool semibold, Rgba8 colour) {
    const ImVec2 extent = text_size(size, semibold, text);
    const float y = ImGui::GetCursorScreenPos().y;
    draw_text(dl, size, semibold, colour, text, ImVec2(at.x + (width - extent.x) / 2, y));
    // Each centred line reserves the full width at its own height, so the next line starts below
    // it.
    ImGui::Dummy(ImVec2(width, extent.y));
  };
  centred("Virtak", 22, true, ui.palette.text);
  centred(about_version_line(), kBodySize, false, ui.palette.weak_text);
  add_space(ui, 18);
}

void about_footer(const SettingsUi& ui) {
  const ButtonLook look = ButtonLook::plain(kButtonSize);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const ImVec2 first = button_size(ui, "설정 폴더 열기", look);
  const ImVec2 second = button_size(ui, "웹사이트 열기", look);
  const float gap = ImGui::GetStyle().ItemSpacing.x;
  if (button_at(ui, "설정 폴더 열기", at, look)) shell_open(config_dir());
  if (button_at(ui, "웹사이트 열기", ImVec2(at.x + first.x + gap, at.y), look)) shell_open(endpoints::kHome);
  // Both buttons sit at fixed positions side by side, so the cursor returns to the start and one
  // Dummy reserves their combined width and the taller height.
  ImGui::SetCursorScreenPos(at);
  ImGui::Dummy(ImVec2(first.x + gap + second.x, std::max(first.y, second.y)));
}

}  // namespace virtak
