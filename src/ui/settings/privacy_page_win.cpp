/*
 * Draws the Privacy page: the excluded-folder list, its add and remove buttons and a restore
 * button. All three edit app.config.excluded_folders through the folder_list functions.
 */
#include "ui/settings/folder_list.h"
#include "ui/settings/settings_blocks_win.h"
#include "ui/settings/settings_fonts.h"
#include "ui/settings/settings_pages_win.h"
#include "ui/settings/settings_system_win.h"

namespace virtak {

void draw_privacy_page(SettingsApp& app, const SettingsUi& ui, float width) {
  std::vector<std::string>& excluded = app.config.excluded_folders;
  label(ui,
        "아래 폴더와 그 하위 항목은 검색 결과에 나타나지 않습니다. OneDrive와 Windows 시스템 폴더는 기본으로 "
        "제외됩니다.",
        kBodySize, ui.palette.weak_text, width);
  add_space(ui, 12);
  folder_list_card(ui, width, excluded, app.selected_excluded, "제외한 폴더가 없습니다.");
  add_space(ui, -10);
  const FolderListClicks clicks = folder_list_buttons(ui, app.selected_excluded.has_value());
  add_space(ui, 6);
  const ButtonLook look = ButtonLook::plain(kButtonSize);
  // The button is drawn at the current cursor. The cursor is then put back and a Dummy of the
  // button's size is laid out, so the layout moves past the button.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const bool restore = button_at(ui, "기본 제외 목록 복원", at, look);
  ImGui::SetCursorScreenPos(at);
  ImGui::Dummy(button_size(ui, "기본 제외 목록 복원", look));

  // In this order when several arrive in one frame.
  if (restore) restore_default_folders(excluded, default_excluded_folders());
  // Restore only appends, so when remove follows in the same frame, the selected index still names
  // the entry that was drawn.
  if (clicks.add) {
    if (std::optional<std::string> folder = pick_folder(ui.ctx != nullptr ? ui.ctx->hwnd() : nullptr)) {
      add_folder(excluded, *folder);
    }
  }
  // The selection is cleared even when its index no longer names an entry.
  if (clicks.remove) remove_selected_folder(excluded, app.selected_excluded);
}

}  // namespace virtak
