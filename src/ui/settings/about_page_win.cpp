/*
 * Draws the About page as a column of headed cards: shortcuts, tips, updates and help, maker
 * details, data sources and the open-source notice. Each settings_card callback receives the inner
 * width, lays its rows across it, and puts row_separator between rows. The update card reads the
 * job and the pending update afresh every frame, so its text and button follow a running check.
 */
#include <span>

#include "core/hotkey.h"
#include "core/version.h"
#include "endpoints.h"
#include "ui/settings/about_page.h"
#include "ui/settings/settings_blocks_win.h"
#include "ui/settings/settings_cards_win.h"
#include "ui/settings/settings_fonts.h"
#include "ui/settings/settings_info_win.h"
#include "ui/settings/settings_pages_win.h"
#include "ui/settings/settings_widgets_win.h"
#include "update/pending_update.h"

namespace virtak {
namespace {

// Rows of a description and nothing on the right.
void info_card(const SettingsUi& ui, float width, std::span<const InfoRow> rows) {
  settings_card(ui, width, [&](float inner) {
    // The flag skips the separator before the first row; an empty span draws a card with no rows.
    bool first = true;
    for (const InfoRow& row : rows) {
      if (!first) row_separator(ui, inner);
      first = false;
      // Info rows have nothing to act on, so only an empty widget takes the right side.
      settings_row(ui, inner, row.title, row.description, [&](RightToLeft& r) { empty_widget(ui, r); });
    }
  });
}

void update_card(SettingsApp& app, const SettingsUi& ui, float width) {
  // One copy of the job per frame, and the pending update read afresh: a
  // check that found a new version turns the button on the next frame.
  const UpdateJobState job = app.update_job->get();
  const std::optional<UpdateInfo> pending = pending_update();
  const std::string text = update_text(job, pending);
  settings_card(ui, width, [&](float inner) {
    // The button gets both this frame's copy of the job and the job pointer itself, so a click can
    // start a worker that changes the job.
    settings_row(ui, inner, "업데이트", text,
                 [&](RightToLeft& r) { update_button(ui, r, pending, job, app.update_job); });
    row_separator(ui, inner);
    settings_row(ui, inner, "자동 업데이트", "새 버전이 나오면 내려받아 확인한 뒤 자동으로 설치합니다.",
                 [&](RightToLeft& r) { toggle_row_widget(ui, r, app.config.auto_update); });
    row_separator(ui, inner);
    settings_row(ui, inner, "새로운 기능", "버전별 바뀐 점",
                 [&](RightToLeft& r) { page_link(ui, r, endpoints::kReleasesPage); });
    row_separator(ui, inner);
    settings_row(ui, inner, "사용 설명서", "기능별 사용법과 단축키",
                 [&](RightToLeft& r) { page_link(ui, r, endpoints::kManual); });
    row_separator(ui, inner);
    settings_row(ui, inner, "검색 팁", "계산기·환율·주식·지도 활용법",
                 [&](RightToLeft& r) { page_link(ui, r, endpoints::kBlog); });
  });
}

}  // namespace

void draw_about_page(SettingsApp& app, const SettingsUi& ui, float width) {
  about_header(ui, width);

  section_heading(ui, "키보드 사용법");
  // Built before the card so the string_view taken from it below stays valid through every row's
  // callback.
  const std::string hotkey = hotkey_label(app.config.hotkey);
  settings_card(ui, width, [&](float inner) {
    bool first = true;
    for (const ShortcutRow& row : kShortcutRows) {
      if (!first) row_separator(ui, inner);
      first = false;
      // Only the first shortcut row has empty keys, so only it shows the configured hot key.
      const std::string_view keys = row.keys.empty() ? std::string_view(hotkey) : row.keys;
      settings_row(ui, inner, row.title, std::nullopt, [&](RightToLeft& r) { value_label(ui, r, keys); });
    }
  });

  section_heading(ui, "검색 팁");
  info_card(ui, width, kTipRows);

  section_heading(ui, "업데이트와 도움말");
  update_card(app, ui, width);

  section_heading(ui, "만든 곳");
  settings_card(ui, width, [&](float inner) {
    settings_row(ui, inner, "개발·배포", std::nullopt, [&](RightToLeft& r) { value_label(ui, r, kMakerName); });
    row_separator(ui, inner);
    settings_row(ui, inner, "웹사이트", std::nullopt, [&](RightToLeft& r) { site_link(ui, r); });
    row_separator(ui, inner);
    settings_row(ui, inner, "문의", std::nullopt, [&](RightToLeft& r) { contact_link(ui, r); });
    row_separator(ui, inner);
    // Shows the bare version constant, without the key mark that about_version_line appends.
    settings_row(ui, inner, "버전", std::nullopt, [&](RightToLeft& r) { value_label(ui, r, CURRENT_VERSION); });
    row_separator(ui, inner);
    settings_row(ui, inner, "저작권", std::nullopt, [&](RightToLeft& r) { value_label(ui, r, kRightsNotice); });
  });

  section_heading(ui, "데이터 출처");
  info_card(ui, width, kDataSourceRows);

  section_heading(ui, "오픈소스 라이선스");
  // Held in a local so the label keeps a live string while the card callback draws it.
  const std::string notice = open_source_notice();
  settings_card(ui, width, [&](float inner) {
    // Without a row, the card gets no padding of its own, so 10 units of space above and below
    // frame the notice.
    add_space(ui, 10);
    label(ui, notice, kSmallSize, ui.palette.weak_text, inner);
    add_space(ui, 10);
  });

  about_footer(ui);
}

}  // namespace virtak
