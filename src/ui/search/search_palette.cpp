/*
 * Picks the search window's colours from the dark and blur flags; within each theme only the
 * background depends on blur. direction_color then maps a quote's move onto the palette's red,
 * blue or weak text.
 */
#include "ui/search/search_palette.h"

namespace virtak {

SearchPalette search_palette(bool dark, bool blur) {
  if (dark) {
    // With blur the background drops to alpha 200 so the backdrop shows through. Its channels stay
    // at or below that alpha because they are stored premultiplied.
    return {
        .background = blur ? Rgba8{24, 24, 25, 200} : Rgba8{30, 30, 32, 255},
        .text = {255, 255, 255, 255},
        .weak_text = {152, 152, 157, 255},
        .accent = {10, 95, 214, 255},
        .white = {255, 255, 255, 255},
        .faint = {22, 22, 22, 22},
        .muted = {160, 160, 166, 255},
        .red = {255, 92, 92, 255},
        .blue = {82, 152, 255, 255},
        .dark = true,
    };
  }
  return {
      .background = blur ? Rgba8{207, 207, 207, 215} : Rgba8{246, 246, 246, 255},
      .text = {29, 29, 31, 255},
      .weak_text = {110, 110, 115, 255},
      .accent = {10, 132, 255, 255},
      .white = {255, 255, 255, 255},
      .faint = {0, 0, 0, 26},
      .muted = {120, 120, 126, 255},
      .red = {222, 40, 40, 255},
      .blue = {20, 100, 220, 255},
      .dark = false,
  };
}

Rgba8 direction_color(const SearchPalette& palette, int direction) {
  // Any other direction, 0 or something like 2, falls through to weak_text.
  return direction == 1 ? palette.red : direction == -1 ? palette.blue : palette.weak_text;
}

}  // namespace virtak
