#pragma once
// Cards and the labelled rows inside them: a page is a column of section
// headings and cards; a card holds full-width rows separated by thin lines;
// a row shows its title (and description) on the left and one widget at its
// right edge.
#include <functional>
#include <optional>
#include <string_view>

#include "ui/settings/settings_ui_win.h"

namespace virtak {

// Draws `body` (given the card's inner width in pixels) in a rounded,
// outlined card `width` pixels wide at the cursor, then 18 points of space.
// The body's rows touch: vertical item spacing is 0 inside.
void settings_card(const SettingsUi& ui, float width, const std::function<void(float inner_width)>& body);

// The line between two rows, at the cursor; it takes no space.
void row_separator(const SettingsUi& ui, float inner_width);

// One labelled row: 54 points high with a description, 42 without.
void settings_row(const SettingsUi& ui, float width, std::string_view title,
                  std::optional<std::string_view> description, const RowWidget& widget);

// The left-hand column of a row whose top-left corner is `row_top_left`.
void row_label(const SettingsUi& ui, ImVec2 row_top_left, std::optional<std::string_view> description,
               std::string_view title);

// The height of a row, in points.
inline float row_height(bool has_description) { return has_description ? 54.0f : 42.0f; }

}  // namespace virtak
