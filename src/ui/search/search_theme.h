#pragma once
// The search field's look beyond the palette: caret and text selection.
#include "ui/common/premultiplied.h"

namespace virtak {

struct SearchFieldLook {
  Rgba8 caret;  // the accent
  float caret_width = 2.0f;
  Rgba8 selection_fill;  // premultiplied
  // Kept with the look for completeness; ImGui draws selected text in the
  // field's own text colour and has no selection outline.
  Rgba8 selection_stroke;
  float selection_stroke_width = 1.0f;
};

SearchFieldLook search_field_look(bool dark);

// Every channel of a stored (premultiplied) colour, alpha included, times
// `percent` / 100, rounded half up.
Rgba8 scale_premultiplied(Rgba8 c, unsigned percent);

}  // namespace virtak
