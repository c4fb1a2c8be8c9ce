#pragma once
// The preview pane beside the result list: what the selected row stands for.
// The window supplies what the pane cannot know by itself (row icons, file
// details, map images); see preview_pane_win.h for the search window's.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <imgui.h>

#include "search/rows.h"
#include "ui/common/text_layout.h"
#include "ui/search/file_info.h"
#include "ui/search/preview.h"
#include "ui/search/row_icons.h"
#include "ui/search/search_palette.h"

namespace virtak {

// In pixels.
struct PreviewRect {
  float left = 0, top = 0, right = 0, bottom = 0;
};

// What the texture cache holds for an image key: the texture, or a mark
// that loading failed; neither while it is still loading.
struct PreviewImage {
  ImTextureID texture = nullptr;
  bool failed = false;
};

// Each may be empty: no icon, no file details, every map still loading.
struct PreviewSources {
  std::function<void(ImDrawList*, const ResultItem&, const IconRect&)> draw_icon;
  // A file's details when known; must not block (none until they are).
  std::function<std::optional<FileInfo>(const std::string& path)> file_info;
  std::function<PreviewImage(const std::string& key)> image;
};

void draw_preview_pane(const PreviewSources& sources, ImDrawList* dl, const PreviewRect& r, const ResultItem& item,
                       const SearchPalette& palette);

// Labels right-aligned to end 10 points left of `x`, values from `x` wrapped
// up to `right`, three lines at most; rows stop below `bottom`.
void draw_property_rows(ImDrawList* dl, float x, float right, float y, float bottom,
                        const std::vector<PropertyRow>& rows, ImU32 value_colour, ImU32 label_colour);

}  // namespace virtak
