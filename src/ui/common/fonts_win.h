#pragma once
// The system fonts of a window, at its DPI scale.
#include "ui/common/fonts.h"
#include "ui/common/window_runner_win.h"

namespace virtak {

// Reads the fonts from the Windows fonts folder (once per process) and makes
// the sizes of the window's table, at the window's scale and within what its
// OpenGL context takes, the fonts ImGui and ui_font() use; the runner makes
// the font texture anew when they changed. Call again after a DPI change:
// a scale the window had before takes its kept atlas back without a bake.
void setup_fonts(WindowContext& ctx, std::span<const FontSizeSpec> sizes = kFontSizes);

}  // namespace virtak
