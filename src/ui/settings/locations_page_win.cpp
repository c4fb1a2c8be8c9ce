/*
 * Draws the Index locations page: the drives card, a counts line once any found root has indexed
 * entries, the extra-folder list with its add and remove buttons, and the index card with the
 * re-index button and its message. Folder edits go through the folder_list functions, so
 * duplicates and stale selections are handled there. The texts come from the locations_page
 * functions.
 */
#include "ui/settings/locations_page.h"

#include "ui/settings/folder_list.h"
#include "ui/settings/settings_blocks_win.h"
#include "ui/settings/settings_cards_win.h"
#include "ui/settings/settings_fonts.h"
#include "ui/settings/settings_info_win.h"
#include "ui/settings/settings_pages_win.h"
#include "ui/settings/settings_system_win.h"
#include "ui/settings/settings_widgets_win.h"

namespace virtak {

void draw_locations_page(SettingsApp& app, const SettingsUi& ui, float width) {
  Config& c = app.config;
  label(ui, "Virtak가 파일과 폴더를 찾는 위치입니다. 응용 프로그램은 시작 메뉴에서 자동으로 찾습니다.", kBodySize,
        ui.palette.weak_text, width);
  add_space(ui, 12);

  section_heading(ui, "드라이브");
  // Both texts are built before the card, so the row closures only read them; while a look-up is
  // pending they show kDrivesPending.
  const std::string drives = fixed_drives_text(app.fixed_drives);
  const std::string network = network_locations_text(app.network_locations);
  settings_card(ui, width, [&](float inner) {
    settings_row(ui, inner, "모든 로컬 드라이브", drives,
                 [&](RightToLeft& r) { toggle_row_widget(ui, r, c.index_drives); });
    row_separator(ui, inner);
    settings_row(ui, inner, "네트워크 드라이브 및 위치", network,
                 [&](RightToLeft& r) { toggle_row_widget(ui, r, c.index_network); });
    row_separator(ui, inner);
    settings_row(ui, inner, "로컬 검색 깊이", "드라이브 루트에서 몇 단계 아래 폴더까지 찾을지",
                 [&](RightToLeft& r) { max_depth_slider(ui, r, c.max_depth); });
    row_separator(ui, inner);
    settings_row(ui, inner, "네트워크 검색 깊이", "네트워크는 느릴 수 있어 얕게 찾는 것을 권장합니다",
                 [&](RightToLeft& r) { network_depth_slider(ui, r, c.network_depth); });
  });

  // The counts line needs a found drive or location that also has a root in the status. The
  // negative space pulls the line up under the card.
  const bool any_root =
      (app.fixed_drives && !app.fixed_drives->empty()) || (app.network_locations && !app.network_locations->empty());
  const std::vector<std::string> counts = root_count_items(app.fixed_drives, app.network_locations, app.status);
  if (any_root && !counts.empty()) {
    add_space(ui, -12);
    root_counts_line(ui, counts);
    add_space(ui, 14);
  }

  section_heading(ui, "추가 폴더");
  folder_list_card(ui, width, c.index_folders, app.selected_folder,
                   "드라이브 밖의 폴더(예: \\\\서버\\공유)를 추가할 수 있습니다.");
  add_space(ui, -10);
  const FolderListClicks clicks = folder_list_buttons(ui, app.selected_folder.has_value());
  if (clicks.add) {
    // pick_folder runs only after an add click. When it returns none, the list stays as it was.
    // Without a context it gets no parent window.
    if (std::optional<std::string> folder = pick_folder(ui.ctx != nullptr ? ui.ctx->hwnd() : nullptr)) {
      add_folder(c.index_folders, *folder);
    }
  }
  // This clears selected_folder whether or not an entry was removed.
  if (clicks.remove) remove_selected_folder(c.index_folders, app.selected_folder);

  add_space(ui, 18);
  section_heading(ui, "색인");
  const std::string status = index_status_text(app.status);
  settings_card(ui, width, [&](float inner) {
    settings_row(ui, inner, "자동으로 다시 색인", std::nullopt,
                 [&](RightToLeft& r) { reindex_interval_combo(ui, r, c.reindex_minutes); });
    row_separator(ui, inner);
    // The button is given the page's message slot; the label below draws whatever it left there.
    settings_row(ui, inner, "색인 상태", status,
                 [&](RightToLeft& r) { reindex_now_button(ui, r, app.reindex_message); });
  });
  if (app.reindex_message) label(ui, *app.reindex_message, 12, ui.palette.weak_text, width);
}

}  // namespace virtak
