/*
 * Derives the search field's caret and selection colours from the palette's accent, fading the
 * accent with scale_premultiplied.
 */
#include "ui/search/search_theme.h"

#include "ui/search/search_palette.h"

namespace virtak {

Rgba8 scale_premultiplied(Rgba8 c, unsigned percent) {
  // Adding 50 before dividing rounds half up: a 255 channel at 45 percent gives (11475 + 50) / 100
  // = 115.
  auto s = [&](std::uint8_t v) { return static_cast<std::uint8_t>((v * percent + 50) / 100); };
  return {s(c.r), s(c.g), s(c.b), s(c.a)};
}

SearchFieldLook search_field_look(bool dark) {
  // The accent does not depend on the backdrop.
  const Rgba8 accent = search_palette(dark, false).accent;
  return {
      .caret = accent,
      .caret_width = 2.0f,
      .selection_fill = scale_premultiplied(accent, 45),
      .selection_stroke = dark ? Rgba8{255, 255, 255, 255} : Rgba8{29, 29, 31, 255},
      .selection_stroke_width = 1.0f,
  };
}

}  // namespace virtak
