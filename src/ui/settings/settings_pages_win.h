#pragma once
// The page drawers: each draws its page top to bottom, `width` pixels wide,
// at the cursor of the page's scroll area, editing the state in place.
#include "ui/settings/settings_app.h"
#include "ui/settings/settings_ui_win.h"

namespace virtak {

void draw_general_page(SettingsApp& app, const SettingsUi& ui, float width);
void draw_results_page(SettingsApp& app, const SettingsUi& ui, float width);
void draw_locations_page(SettingsApp& app, const SettingsUi& ui, float width);
void draw_privacy_page(SettingsApp& app, const SettingsUi& ui, float width);
void draw_about_page(SettingsApp& app, const SettingsUi& ui, float width);

}  // namespace virtak
