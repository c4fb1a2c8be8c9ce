#pragma once
// Widgets that start an action or only show information: the re-index
// button, the status lines under cards, the values and links of rows, and
// the sidebar header with the painted program icon.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config.h"
#include "ui/settings/settings_ui_win.h"
#include "update/update_info.h"
#include "update/update_job.h"

namespace virtak {

// "지금 다시 색인": asks the running main process to re-index and leaves the
// outcome's message.
void reindex_now_button(const SettingsUi& ui, RightToLeft& row, std::optional<std::string>& message);

// Lines the page opens under a card: 4 points in, then the text.
void hotkey_status_line(const SettingsUi& ui, std::string_view text, Rgba8 colour);
void root_counts_line(const SettingsUi& ui, const std::vector<std::string>& items);

// Row values at the right edge.
void value_label(const SettingsUi& ui, RightToLeft& row, std::string_view text);
void empty_widget(const SettingsUi& ui, RightToLeft& row);
void contact_link(const SettingsUi& ui, RightToLeft& row);
void site_link(const SettingsUi& ui, RightToLeft& row);
// "{the web site's domain}에서 보기", opening `address`.
void page_link(const SettingsUi& ui, RightToLeft& row, std::string_view address);

// The program icon painted into a square (pixels).
void draw_app_icon(ImDrawList* dl, ImVec2 min, float width);

// Icon, product name and "{hot key} 로 열기".
void sidebar_header(const SettingsUi& ui, const Hotkey& hotkey);

// "업데이트 확인", or with a pending update "지금 업데이트": starts the check or
// the install on a worker through the shared job; disabled while one runs.
void update_button(const SettingsUi& ui, RightToLeft& row, const std::optional<UpdateInfo>& pending,
                   const UpdateJobState& job_state, const UpdateJobPtr& job);

// The About page's top, centred in `width` pixels: the icon, the product
// name and the version line.
void about_header(const SettingsUi& ui, float width);
// "설정 폴더 열기" and "웹사이트 열기".
void about_footer(const SettingsUi& ui);

}  // namespace virtak
