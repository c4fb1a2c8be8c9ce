#pragma once
// The rows of the search window's result list and their icons.
#include <cstddef>
#include <optional>
#include <vector>

#include <imgui.h>

#include "search/rows.h"
#include "ui/search/row_icons.h"
#include "ui/search/search_palette.h"

namespace virtak {

class SearchWindowApp;

// Draws `rows` into the current (scrolling) ImGui window and reports the row
// clicked and the row double-clicked with the primary button this frame.
void draw_result_list(SearchWindowApp& app, const std::vector<ResultRow>& rows, const SearchPalette& palette,
                      bool show_preview, std::optional<std::size_t>& clicked,
                      std::optional<std::size_t>& double_clicked);

// The icon of a row in the square `r`: a file's shell icon (requested from
// the icon loader the first time it is needed, a placeholder meanwhile) or
// one of the drawn pictures.
void draw_result_icon(SearchWindowApp& app, ImDrawList* dl, const SearchPalette& palette, const ResultItem& item,
                      const IconRect& r);

}  // namespace virtak
