/*
 * Draws the Kakao account buttons, the service and key labels and the key field of the Search
 * results page's API and key cards. Buttons and labels go into a RightToLeft row, so each later
 * call takes the slot to the left of the one before. Connecting and unlinking run on the settings
 * worker pool. The frame only starts that work, resets it, and passes the shared ConnectStatusPtr.
 * Text put into the key field from outside first clears ImGui's record of that field, so the new
 * text is the one shown and kept.
 */
#include "ui/settings/settings_account_win.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <utility>

#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include "core/shell_open_win.h"
#include "endpoints.h"
#include "online/account.h"
#include "online/kakao_connect_win.h"
#include "ui/settings/settings_fonts.h"
#include "ui/settings/settings_palette.h"
#include "ui/settings/settings_style.h"
#include "ui/settings/settings_system_win.h"
#include "ui/settings/settings_text.h"
#include "ui/settings/settings_workers.h"

namespace virtak {
namespace {

// The issuing button is at least this wide. The field gets the rest of the line after the button
// and the gap.
constexpr float kIssueButtonWidth = 96;
constexpr float kFieldGap = 8;
// The field never gets narrower than this. At k = 1 a 400-pixel line gives a field of 400 - 104 =
// 296 pixels, but a 200-pixel line still gives 120 pixels, so the line then runs wider than
// `width`.
constexpr float kMinFieldWidth = 120;

// A turning arc the size of an interactive widget, in the text colour; it
// keeps the window drawing while it shows.
void spinner(const SettingsUi& ui, RightToLeft& row) {
  // The spinner takes a square slot as tall as a button, placed to the left of whatever the row
  // placed last.
  const float size = ui.px(kInteractHeight);
  const ImVec2 at = row.place(ImVec2(size, size));
  const ImVec2 centre(at.x + size / 2, at.y + size / 2);
  const float radius = size / 2 - ui.px(2);
  const double t = ImGui::GetTime();
  // The start angle makes one full turn per second: t * 2π wrapped to [0, 2π). At t = 0.25 s it is
  // π/2.
  const float start = static_cast<float>(std::fmod(t * 2 * std::numbers::pi, 2 * std::numbers::pi));
  // The arc length swings between 0.25π and 1.25π as sin(2t) runs from -1 to 1, a cycle of π
  // seconds.
  const float sweep = static_cast<float>(std::numbers::pi * (0.75 + 0.5 * std::sin(t * 2)));
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->PathArcTo(centre, radius, start, start + sweep, 24);
  dl->PathStroke(to_imcolor(ui.palette.text), ImDrawFlags_None, ui.px(2));
  // Repaints are asked for only while the spinner is drawn, about 30 times a second. With no
  // context the arc stays still until other input redraws it.
  if (ui.ctx != nullptr) ui.ctx->request_repaint_after(std::chrono::milliseconds(33));
}

// The button's size comes from its label and look, and it is placed at the row's next
// right-to-left slot.
bool row_button(const SettingsUi& ui, RightToLeft& row, const char* text, const ButtonLook& look) {
  return button_at(ui, text, row.place(button_size(ui, text, look)), look);
}

void start_kakao_connection(const ConnectStatusPtr& status) {
  // The connection runs on the settings workers with Windows I/O around the Kakao account I/O.
  // Progress shows up through `status`.
  start_connection(status, windows_connect_io(kakao_account_io()), settings_workers());
}

// False when the account file stayed.
bool disconnect(const ConnectStatusPtr& status) {
  return disconnect_account(account_store(), *status, [](std::string token) {
    // The unlink request may wait on the network; the window does not.
    spawn_tracked(settings_workers(), [token = std::move(token)] {
      // The token is moved into the task, so the task keeps its own copy after the frame moves on.
      unlink_kakao_account(product_http(), endpoints::kKakaoUserApiBase, token);
    });
  });
}

// Replaces the field's text from outside: an active field would ignore the
// change, and a field just left would write its last text back.
void replace_field_text(ImGuiID field, std::string& key, std::string text) {
  // Needs imgui_internal.h: the active ID and the deactivated-field state live only in the ImGui
  // context.
  ImGuiContext& g = *ImGui::GetCurrentContext();
  if (g.ActiveId == field) ImGui::ClearActiveID();
  if (g.InputTextDeactivatedState.ID == field) g.InputTextDeactivatedState.ClearFreeMemory();
  key = std::move(text);
}

// The right-click menu of the key field drawn just before.
void key_field_menu(const SettingsUi& ui, ImGuiID field, std::string& key) {
  // Both style pushes come before the popup check and are popped together below whether or not the
  // menu opened, so the push and pop counts always match.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ui.px(8), ui.px(4)));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(ui.px(8), ui.px(6)));
  // Binds to the last item drawn, so this must run straight after the key field's InputText and
  // before any other item.
  if (ImGui::BeginPopupContextItem("##key_menu")) {
    constexpr const char* kPaste = "붙여넣기";
    constexpr const char* kClear = "지우기";
    // Every string drawn here goes through prepare_glyphs first, as the key and hint do in the
    // field.
    prepare_glyphs(kPaste);
    prepare_glyphs(kClear);
    if (ImGui::MenuItem(kPaste)) {
      // An empty clipboard leaves the key as it was.
      if (std::optional<std::string> text = read_clipboard_text())
        replace_field_text(field, key, clean_pasted_key(*text));
    }
    // "지우기" sets the key to an empty string through the same path as pasting.
    if (ImGui::MenuItem(kClear)) replace_field_text(field, key, {});
    ImGui::EndPopup();
  }
  ImGui::PopStyleVar(2);
}

}  // namespace

// The switch has a case for each KakaoButtons value. Within one case, the first button drawn sits
// at the row's right edge and later ones sit to its left.
void kakao_connect_buttons(const SettingsUi& ui, RightToLeft& row, KakaoButtons buttons, const ConnectStatusPtr& status,
                           bool& account_file_kept) {
  const ButtonLook plain = ButtonLook::plain(kButtonSize);
  switch (buttons) {
    case KakaoButtons::None:
      return;
    case KakaoButtons::Cancel:
      // The cancel button is rightmost, and the spinner to its left runs for as long as this case
      // is drawn.
      if (row_button(ui, row, "취소", plain)) reset_connect_status(status);
      spinner(ui, row);
      return;
    case KakaoButtons::Connect: {
      // The Kakao button is the plain look with its fill and label colours replaced.
      ButtonLook yellow = plain;
      yellow.fill = kKakaoYellow;
      yellow.label = kKakaoLabel;
      if (row_button(ui, row, "카카오 계정 연결", yellow)) start_kakao_connection(status);
      return;
    }
    case KakaoButtons::Disconnect:
    case KakaoButtons::DisconnectAndReconnect:
      if (row_button(ui, row, "연결 해제", plain)) {
        // disconnect returns false when the account file could not be removed, and the flag then
        // records that the account stays.
        account_file_kept = !disconnect(status);
        // The reconnect button belongs to the account just forgotten.
        return;
      }
      // Short-circuit: "다시 연결" is drawn only in the DisconnectAndReconnect case, to the left of
      // "연결 해제".
      if (buttons == KakaoButtons::DisconnectAndReconnect && row_button(ui, row, "다시 연결", plain)) {
        // Reconnecting clears the kept flag before the new connection starts.
        account_file_kept = false;
        start_kakao_connection(status);
      }
      return;
  }
}

void service_ready_label(const SettingsUi&, RightToLeft& row, Rgba8 colour) {
  constexpr std::string_view text = "사용 가능";
  // Placed at the row's next slot and sized by the small text size.
  draw_text(ImGui::GetWindowDrawList(), kSmallSize, false, colour, text, row.place(text_size(kSmallSize, false, text)));
}

void key_status_label(const SettingsUi& ui, RightToLeft& row, bool present, Rgba8 colour) {
  const std::string_view text = key_status_text(present);
  // A missing key is always shown in the weak text colour, and `colour` is ignored.
  draw_text(ImGui::GetWindowDrawList(), kSmallSize, false, present ? colour : ui.palette.weak_text, text,
            row.place(text_size(kSmallSize, false, text)));
}

void key_entry_field(const SettingsUi& ui, float width, std::string& key, bool masked, const char* hint,
                     const char* button_label, std::string_view page_address) {
  // The line's top-left corner. The cursor comes back here at the end so one Dummy claims the
  // space of both the field and the button.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float field_width = std::max(width - ui.px(kIssueButtonWidth + kFieldGap), ui.px(kMinFieldWidth));
  // IDs are scoped by the string's address, so two key fields on one page with separate strings
  // never share an ID.
  ImGui::PushID(&key);
  ImGui::SetNextItemWidth(field_width);
  ImGui::PushStyleColor(ImGuiCol_TextDisabled, to_imcolor(ui.palette.weak_text));  // the hint
  // Computed in the same ID scope the field uses, so it equals the field's own ID before the field
  // is drawn.
  const ImGuiID field = ImGui::GetID("##key");
  prepare_glyphs(key);
  prepare_glyphs(hint);
  ImGui::InputTextWithHint("##key", hint, &key, masked ? ImGuiInputTextFlags_Password : ImGuiInputTextFlags_None);
  ImGui::PopStyleColor();
  // Read right after the field and before the menu, while the field is still the last item.
  const ImVec2 field_max = ImGui::GetItemRectMax();
  key_field_menu(ui, field, key);

  ButtonLook look = ButtonLook::plain(kButtonSize);
  look.min_width = kIssueButtonWidth;
  const ImVec2 size = button_size(ui, button_label, look);
  // The button's top edge lines up with the line's top, one gap to the right of the field's right
  // edge. A click opens `page_address` through shell_open.
  if (button_at(ui, button_label, ImVec2(field_max.x + ui.px(kFieldGap), at.y), look)) shell_open(page_address);
  ImGui::PopID();
  ImGui::SetCursorScreenPos(at);
  // Claims the full line: the field, the gap and the button, as tall as the taller of field and
  // button.
  ImGui::Dummy(ImVec2(field_width + ui.px(kFieldGap) + size.x, std::max(field_max.y - at.y, size.y)));
}

}  // namespace virtak
