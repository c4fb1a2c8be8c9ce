#pragma once
// The small pictures of result rows and the preview that are drawn rather
// than loaded: calculator tile, currency coin, stock tile, map pin, compass
// and the placeholder of an icon still loading. All geometry is relative to
// the square given, in pixels; fixed stroke widths are in points.
#include <string_view>

#include <imgui.h>

namespace virtak {

// A square area of the screen, in pixels.
struct IconRect {
  ImVec2 min, max;
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  ImVec2 centre() const { return ImVec2((min.x + max.x) / 2, (min.y + max.y) / 2); }
  // A square of `side` centred at `c`.
  static IconRect centred(ImVec2 c, float side) {
    return {ImVec2(c.x - side / 2, c.y - side / 2), ImVec2(c.x + side / 2, c.y + side / 2)};
  }
};

void draw_icon_placeholder(ImDrawList* dl, const IconRect& r, ImU32 faint);
void draw_calc_icon(ImDrawList* dl, const IconRect& r);
void draw_compass_icon(ImDrawList* dl, const IconRect& r);
void draw_currency_icon(ImDrawList* dl, const IconRect& r, std::string_view code);
void draw_stock_arrow_icon(ImDrawList* dl, const IconRect& r, ImU32 tile);
// The pin's tip at `tip`; `size` scales the whole pin.
void draw_place_pin(ImDrawList* dl, ImVec2 tip, float size, ImU32 colour);

}  // namespace virtak
