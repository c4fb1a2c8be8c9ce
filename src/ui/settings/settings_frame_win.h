#pragma once
// Each frame of the settings window: the status refresh, the fixed sidebar
// on the left, the page in a scroll area on the right, and the save step.
#include "ui/settings/settings_ui_win.h"
#include "ui/settings/settings_window_win.h"

namespace virtak {

void run_settings_frame(SettingsWindow& window, WindowContext& ctx);

// The sidebar body: header, then one row per page. Returns the page clicked.
std::optional<SettingsPage> draw_sidebar(const SettingsApp& app, const SettingsUi& ui, float width);
// The page heading and the scroll area holding the page.
void draw_page_panel(SettingsApp& app, const SettingsUi& ui, ImVec2 min, ImVec2 max);
// Dispatches to the page drawer of app.page, `width` pixels wide.
void draw_settings_page(SettingsApp& app, const SettingsUi& ui, float width);

}  // namespace virtak
