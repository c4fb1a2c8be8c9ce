#pragma once
// The rows of the search window's result list and their icons.
#include <cstddef>
#include <optional>
#include <vector>

#include <imgui.h>

#include "search/rows.h"
#include "ui/search/icon_textures.h"
#include "ui/search/row_icons.h"
#include "ui/search/search_palette.h"

namespace virtak {

struct ResultListView {
  std::size_t selected = 0;
  bool scroll_to_selected = false;  // move the selected row into view
  bool show_preview = false;        // the badges leave room for the pane
};

// Draws `rows` into the current (scrolling) ImGui window and reports the row
// clicked and the row double-clicked with the primary button this frame.
void draw_result_list(IconTextures& icons, const std::vector<ResultRow>& rows, const ResultListView& view,
                      const SearchPalette& palette, std::optional<std::size_t>& clicked,
                      std::optional<std::size_t>& double_clicked);

// The icon of a row in the square `r`: a file's shell icon (requested from
// the icon loader the first time it is needed, a placeholder meanwhile) or
// one of the drawn pictures.
void draw_result_icon(IconTextures& icons, ImDrawList* dl, const SearchPalette& palette, const ResultItem& item,
                      const IconRect& r);

}  // namespace virtak
