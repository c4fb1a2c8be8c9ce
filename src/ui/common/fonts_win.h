#pragma once
// The system fonts of a window, baked at its DPI scale.
#include "ui/common/fonts.h"
#include "ui/common/window_runner_win.h"

namespace virtak {

// Reads the fonts from the Windows fonts folder (once per process) and puts
// every size of the window's table, at the window's scale, into the current
// ImGui atlas; ui_font() then finds them. After a DPI change call it again
// and then WindowContext::reload_fonts().
void setup_fonts(WindowContext& ctx, std::span<const FontSizeSpec> sizes = kFontSizes);

// Frees the atlas's pixels once the backend has them on the GPU (they come
// to some tens of megabytes); a reload bakes them again. Call from a frame.
void release_uploaded_font_pixels();

}  // namespace virtak
