#pragma once
// The controls that edit settings: each edits the value it is bound to at
// once, and the frame saves the configuration when it differs. Row widgets
// are added into a row's right-to-left area.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config.h"
#include "ui/settings/settings_ui_win.h"

namespace virtak {

// The animated switch in the palette's accent (on) and control (off) colours.
void toggle_row_widget(const SettingsUi& ui, RightToLeft& row, bool& flag);

// Ctrl, Alt, Shift and Win from left to right, Win at the row's right edge;
// a click inverts one.
void modifier_toggles(const SettingsUi& ui, RightToLeft& row, Hotkey& hotkey);
// "Ctrl + Space": puts the default hot key back.
void reset_hotkey_button(const SettingsUi& ui, RightToLeft& row, Hotkey& hotkey);

void hotkey_key_combo(const SettingsUi& ui, RightToLeft& row, const std::vector<std::string>& keys, std::string& key);
void theme_combo(const SettingsUi& ui, RightToLeft& row, Theme& theme);
void web_engine_combo(const SettingsUi& ui, RightToLeft& row, std::string& engine);
void reindex_interval_combo(const SettingsUi& ui, RightToLeft& row, std::uint32_t& minutes);

// Whole numbers within their ranges, with an editable number beside the
// slider; a typed number counts when the field is left or Enter is pressed.
void max_results_slider(const SettingsUi& ui, RightToLeft& row, std::uint64_t& value);
void max_depth_slider(const SettingsUi& ui, RightToLeft& row, std::uint64_t& value);
void network_depth_slider(const SettingsUi& ui, RightToLeft& row, std::uint64_t& value);

// The category rows of the Results page: a 46-point row with a checkbox and
// an example, and a 36-point row with a checkbox alone.
void online_category_row(const SettingsUi& ui, float width, bool& flag, std::string_view title,
                         std::string_view example);
void category_checkbox(const SettingsUi& ui, float width, bool& flag, std::string_view text);
// "모두 선택" gives true, "모두 해제" false, no click none.
std::optional<bool> select_all_buttons(const SettingsUi& ui);
// The link line that opens the card for the user's own Kakao key.
void advanced_key_toggle(const SettingsUi& ui, bool& open);

}  // namespace virtak
