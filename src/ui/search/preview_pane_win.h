#pragma once
// The search window's preview pane.
#include <imgui.h>

#include "search/rows.h"
#include "ui/search/preview_pane.h"
#include "ui/search/search_palette.h"

namespace virtak {

class SearchWindowApp;

// Row icons from the window's icon textures, file details from its
// file_info store (read off this thread), map images from preview_image.
void draw_preview(SearchWindowApp& app, ImDrawList* dl, const PreviewRect& r, const ResultItem& item,
                  const SearchPalette& palette);

}  // namespace virtak
