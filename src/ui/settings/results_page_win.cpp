/*
 * Draws the Search results page from top to bottom. First come the online switch, then the API
 * card, then the result line, the key cards (with an advanced Kakao key) and the privacy note. The
 * category cards close the page. The connection status is copied once per frame and passed down,
 * so every part of the frame sees the same state. The Kakao buttons are given app.connect_status
 * itself, since their clicks act on it.
 */
#include <chrono>

#include "base/time_text.h"
#include "endpoints.h"
#include "ui/settings/results_page.h"
#include "ui/settings/settings_account_win.h"
#include "ui/settings/settings_blocks_win.h"
#include "ui/settings/settings_cards_win.h"
#include "ui/settings/settings_fonts.h"
#include "ui/settings/settings_pages_win.h"
#include "ui/settings/settings_widgets_win.h"

namespace virtak {
namespace {

constexpr const char* kPrivacyNote =
    "카카오 계정 연결은 로그인 정보만 이 PC에 암호화(Windows DPAPI)해 저장하며, 장소·지도 요청은 Virtak 중계 서버를 "
    "거쳐 카카오 API로 전달됩니다. 카카오는 로그인으로 개발자 API 키를 발급해 주지 않아 이런 방식으로 연결합니다. "
    "공공데이터포털은 계정 연결(OAuth)을 제공하지 않고, 시세 데이터는 공공누리 제4유형(출처표시, 상업적 이용 금지, "
    "변경 금지)이라 본인 인증키로 개인 조회에만 쓰입니다.";

// Gathers the facts once, the clock and login support included, so the text and the buttons agree
// on whether the account has expired.
void api_card(SettingsApp& app, const SettingsUi& ui, float width, const ConnectStatus& status,
              const std::optional<Account>& account) {
  const Config& c = app.config;
  KakaoRowFacts facts;
  facts.own_key_set = key_present(c.kakao_key);
  facts.status = status;
  facts.account = account;
  facts.login_available = kakao_login_available();
  facts.now = unix_now();
  const std::string kakao_text = kakao_status_text(facts);
  // kakao_offered and facts.own_key_set both go through key_present, so a key of spaces counts as
  // unset in both.
  const KakaoButtons buttons =
      kakao_buttons(kakao_offered(c.kakao_key, facts.login_available), status, facts.account, facts.now);
  const bool portal_key = key_present(c.datagokr_key);

  settings_card(ui, width, [&](float inner) {
    settings_row(ui, inner, "카카오 (장소·지도)", kakao_text, [&](RightToLeft& r) {
      // The buttons get the shared status and the file-kept flag rather than the snapshot, because
      // their clicks change those.
      kakao_connect_buttons(ui, r, buttons, app.connect_status, app.account_file_kept);
    });
    row_separator(ui, inner);
    settings_row(ui, inner, "공공데이터포털 (주식·지수)", "계정 연결 미지원 · 아래에 본인 인증키 입력",
                 [&](RightToLeft& r) { key_status_label(ui, r, portal_key, kStatusGreen); });
    row_separator(ui, inner);
    settings_row(ui, inner, "환율 (ExchangeRate-API)", "연결할 필요 없음 · 키 없이 동작",
                 [&](RightToLeft& r) { service_ready_label(ui, r, kStatusGreen); });
  });
}

void key_cards(SettingsApp& app, const SettingsUi& ui, float width) {
  Config& c = app.config;
  settings_card(ui, width, [&](float inner) {
    bool first = true;
    // The field is masked while show_keys is off.
    key_entry_card(ui, inner, first,
                   {"공공데이터포털 인증키", portal_key_description(), "일반 인증키 붙여넣기", "인증키 발급",
                    endpoints::kDataPortalKeyPage},
                   c.datagokr_key, !app.show_keys);
    row_separator(ui, inner);
    settings_row(ui, inner, "키 보이기", std::nullopt,
                 [&](RightToLeft& r) { toggle_row_widget(ui, r, app.show_keys); });
  });

  advanced_key_toggle(ui, app.advanced_open);
  // The advanced card is laid out only while it is open; the Kakao key stays in the config while
  // it is closed.
  if (!app.advanced_open) return;
  add_space(ui, 6);
  settings_card(ui, width, [&](float inner) {
    bool first = true;
    // The one "키 보이기" switch unmasks both keys.
    key_entry_card(ui, inner, first,
                   {"카카오 REST API 키", "넣으면 계정 연결 대신 이 키로 카카오 API를 직접 호출합니다",
                    "REST API 키 붙여넣기", "키 발급", endpoints::kKakaoDevelopers},
                   c.kakao_key, !app.show_keys);
  });
}

void category_cards(SettingsApp& app, const SettingsUi& ui, float width) {
  Categories& categories = app.config.categories;
  // Dimmed and out of reach while online look-ups are off; the switches keep
  // their values.
  const bool online = app.config.online;
  // A copy of the UI carries the dimmed palette for the online card only; the local card below
  // uses the original.
  SettingsUi card_ui = ui;
  if (!online) card_ui.palette = disabled_card_palette(ui.palette, ImGui::GetStyle().DisabledAlpha);
  // BeginDisabled blocks input to the online rows. Each row still writes back the value it read,
  // so nothing changes.
  ImGui::BeginDisabled(!online);
  settings_card(card_ui, width, [&](float inner) {
    bool first = true;
    for (const CategoryRow& row : kOnlineCategoryRows) {
      if (!first) row_separator(card_ui, inner);
      first = false;
      // Each switch is read into a local bool, toggled by the widget and written back, so a
      // category changes only when its widget flips it.
      bool on = categories.get(row.category);
      online_category_row(card_ui, inner, on, row.title, row.example);
      categories.set(row.category, on);
    }
  });
  ImGui::EndDisabled();

  section_heading(ui, "이 PC");
  settings_card(ui, width, [&](float inner) {
    bool first = true;
    for (const CategoryRow& row : kLocalCategoryRows) {
      if (!first) row_separator(ui, inner);
      first = false;
      bool on = categories.get(row.category);
      category_checkbox(ui, inner, on, row.title);
      categories.set(row.category, on);
    }
  });

  // This runs after both cards, so a select-all or clear-all overrides any switch flipped in the
  // same frame.
  if (std::optional<bool> all = select_all_buttons(ui)) set_all_categories(categories, *all);
}

}  // namespace

void draw_results_page(SettingsApp& app, const SettingsUi& ui, float width) {
  label(ui, "선택한 범주만 검색 결과에 표시됩니다.", kBodySize, ui.palette.weak_text, width);
  add_space(ui, 12);

  section_heading(ui, "온라인");
  settings_card(ui, width, [&](float inner) {
    settings_row(ui, inner, "온라인 검색 사용",
                 "환율·주식·지도 검색어가 ExchangeRate-API, 공공데이터포털, 카카오 API로 전송됩니다.",
                 [&](RightToLeft& r) { toggle_row_widget(ui, r, app.config.online); });
  });

  section_heading(ui, "API 연결");
  // One copy per frame; the connection's worker replaces the state meanwhile.
  const ConnectStatus status = app.connect_status->get();
  // The account is loaded from storage on every frame.
  const std::optional<Account> account = load_account();
  api_card(app, ui, width, status, account);
  // The file-kept line goes once the account is gone after all.
  if (std::optional<ResultLine> line = connect_result_line(status, app.account_file_kept && account)) {
    // With an account file that could not be removed, this is the red message; with a connect
    // result, it is green or red.
    label(ui, line->text, kSmallSize, line->colour, width);
    add_space(ui, 6);
  }
  // The sign-in's progress shows without input.
  if (std::holds_alternative<connect_state::Running>(status) && ui.ctx != nullptr) {
    // While a sign-in runs, a repaint every 300 ms lets the text and buttons follow the worker's
    // state.
    ui.ctx->request_repaint_after(std::chrono::milliseconds(300));
  }

  key_cards(app, ui, width);

  add_space(ui, 4);
  label(ui, kPrivacyNote, kSmallSize, ui.palette.weak_text, width);
  add_space(ui, 16);

  // The category cards come last, after the privacy note.
  category_cards(app, ui, width);
}

}  // namespace virtak
