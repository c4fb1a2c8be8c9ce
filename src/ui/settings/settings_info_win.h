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

}  // namespace virtak
