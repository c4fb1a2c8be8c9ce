/*
 * Draws the General page on every frame in three sections: keyboard, appearance and search. Each
 * section is a heading and then a card of rows whose right-hand widgets edit the fields of
 * app.config they are handed. Between the first two sections come the hot-key status line and,
 * when no modifier is chosen, the advice in orange.
 */
#include "ui/settings/general_page.h"

#include "ui/settings/settings_blocks_win.h"
#include "ui/settings/settings_cards_win.h"
#include "ui/settings/settings_fonts.h"
#include "ui/settings/settings_info_win.h"
#include "ui/settings/settings_pages_win.h"
#include "ui/settings/settings_widgets_win.h"

namespace virtak {

void draw_general_page(SettingsApp& app, const SettingsUi& ui, float width) {
  Config& c = app.config;
  // The key list is built on the first call only and reused on every later frame.
  static const std::vector<std::string> keys = hotkey_keys();

  section_heading(ui, "키보드");
  settings_card(ui, width, [&](float inner) {
    settings_row(ui, inner, "수정 키", std::nullopt, [&](RightToLeft& r) { modifier_toggles(ui, r, c.hotkey); });
    row_separator(ui, inner);
    settings_row(ui, inner, "키", std::nullopt, [&](RightToLeft& r) { hotkey_key_combo(ui, r, keys, c.hotkey.key); });
    row_separator(ui, inner);
    settings_row(ui, inner, "기본값으로 되돌리기", std::nullopt,
                 [&](RightToLeft& r) { reset_hotkey_button(ui, r, c.hotkey); });
    row_separator(ui, inner);
    settings_row(ui, inner, "Windows 시작 시 실행", "로그인하면 트레이에서 대기합니다.",
                 [&](RightToLeft& r) { toggle_row_widget(ui, r, c.launch_at_startup); });
  });
  // The line sits 6 points below the card.
  add_space(ui, -12);
  // The combination in the text is the one being edited, while success or failure comes from
  // status.hotkey_ok.
  const StatusLine line = hotkey_status(app.status, c.hotkey, ui.palette);
  hotkey_status_line(ui, line.text, line.colour);
  // 16 points separate the status line from the advice or the next heading.
  add_space(ui, 16);
  // This is checked after the modifier widgets have run, so the advice follows a modifier change
  // in the same frame.
  if (wants_modifier_advice(c.hotkey)) {
    label(ui, kModifierAdvice, 12, kWarningOrange, width);
    add_space(ui, 12);
  }

  section_heading(ui, "모양");
  settings_card(ui, width, [&](float inner) {
    settings_row(ui, inner, "테마", std::nullopt, [&](RightToLeft& r) { theme_combo(ui, r, c.theme); });
    row_separator(ui, inner);
    settings_row(ui, inner, "배경 흐림 효과", "검색 창 뒤를 반투명하게 흐리게 표시합니다 (아크릴).",
                 [&](RightToLeft& r) { toggle_row_widget(ui, r, c.blur); });
    row_separator(ui, inner);
    settings_row(ui, inner, "미리보기 패널 표시", "선택한 항목의 정보를 오른쪽에 표시합니다.",
                 [&](RightToLeft& r) { toggle_row_widget(ui, r, c.show_preview); });
  });

  // Each card brings its own 18 points of space after it.
  section_heading(ui, "검색");
  settings_card(ui, width, [&](float inner) {
    settings_row(ui, inner, "최대 결과 수", std::nullopt,
                 [&](RightToLeft& r) { max_results_slider(ui, r, c.max_results); });
    row_separator(ui, inner);
    settings_row(ui, inner, "웹 검색 엔진", std::nullopt,
                 [&](RightToLeft& r) { web_engine_combo(ui, r, c.web_engine); });
  });
}

}  // namespace virtak
