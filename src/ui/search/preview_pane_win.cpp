/*
 * Fills PreviewSources from the search window's state and draws the pane. The lambdas capture app
 * and palette by reference, which holds because draw_preview_pane uses them only during this call.
 */
#include "ui/search/preview_pane_win.h"

#include "ui/search/result_list_win.h"
#include "ui/search/search_window_win.h"

namespace virtak {

void draw_preview(SearchWindowApp& app, ImDrawList* dl, const PreviewRect& r, const ResultItem& item,
                  const SearchPalette& palette) {
  PreviewSources sources;
  sources.draw_icon = [&](ImDrawList* list, const ResultItem& it, const IconRect& rect) {
    draw_result_icon(app, list, palette, it, rect);
  };
  sources.file_info = [&](const std::string& path) { return app.file_info.get(path); };
  sources.image = app.preview_image;
  draw_preview_pane(sources, dl, r, item, palette);
}

}  // namespace virtak
