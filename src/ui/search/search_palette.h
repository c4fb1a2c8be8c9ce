#pragma once
// The search window's colours, chosen each frame from two flags.
#include "ui/common/premultiplied.h"

namespace virtak {

// Translucent colours are stored premultiplied by their alpha.
struct SearchPalette {
  Rgba8 background;
  Rgba8 text;
  Rgba8 weak_text;
  Rgba8 accent;
  Rgba8 white;
  Rgba8 faint;
  Rgba8 muted;
  Rgba8 red;
  Rgba8 blue;
  bool dark = true;
};

// `blur`: the window backdrop shows through a translucent background.
SearchPalette search_palette(bool dark, bool blur);

// The tone of a quote's move: red up, blue down, weak text when unchanged.
Rgba8 direction_color(const SearchPalette& palette, int direction);

}  // namespace virtak
