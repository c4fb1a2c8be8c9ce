#pragma once
// Pieces several pages share that are larger than one row widget: the
// section heading, the animated switch, and the folder-list card with its
// two buttons.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/settings/settings_ui_win.h"

namespace virtak {

// 4 points of space, the heading line, 4 points of space.
void section_heading(const SettingsUi& ui, std::string_view text);
// The heading's text line alone: 4 points in, 12-point weak text.
void section_heading_line(const SettingsUi& ui, std::string_view text);

// A 40 x 23 switch with its top-left corner at `at` (pixels), bound to `on`;
// a click flips it. The knob and the track colour move over a twelfth of a
// second. True when it changed.
bool toggle_switch(const SettingsUi& ui, ImVec2 at, bool& on, Rgba8 on_colour, Rgba8 off_colour);
inline constexpr ImVec2 kSwitchSize{40.0f, 23.0f};

// The paths in a card, one 36-point row each; a click selects a row. A path
// that cannot be reached (by the probe's latest answer) shows "  (없음)".
void folder_list_card(const SettingsUi& ui, float width, const std::vector<std::string>& paths,
                      std::optional<std::size_t>& selection, std::string_view empty_text);

struct FolderListClicks {
  bool add = false;
  bool remove = false;
};
// "＋ 폴더 추가" and "－ 제거" side by side; remove only while a row is selected.
FolderListClicks folder_list_buttons(const SettingsUi& ui, bool has_selection);

// The block of a card that edits one API key: its title, description and
// key field with the issuing button. `first_block` starts true for the card;
// every later block or row of the card starts with a separator.
struct KeyCard {
  const char* title;
  std::string description;
  const char* hint;
  const char* button_label;
  std::string_view page_address;
};
void key_entry_card(const SettingsUi& ui, float inner_width, bool& first_block, const KeyCard& card, std::string& key,
                    bool masked);

}  // namespace virtak
