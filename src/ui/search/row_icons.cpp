// ImGui's vector operators; asked for before imgui.h is first included.
#define IMGUI_DEFINE_MATH_OPERATORS
#include "ui/search/row_icons.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "ui/common/fonts.h"

namespace virtak {
namespace {

constexpr ImU32 kWhite = IM_COL32(255, 255, 255, 255);

// The radius is rounded to whole pixels and kept within 0 to 255.
float corner_radius(float fraction_of) { return std::clamp(std::round(fraction_of), 0.0f, 255.0f); }

// Points to pixels at the window's scale.
float pt(float points) { return ui_pixels(points); }

// The rounded tile shared by the calculator and stock icons: `r` inset by
// 6 % of its width. Returns the tile's width.
float draw_tile(ImDrawList* dl, const IconRect& r, ImU32 colour) {
  // A 22-pixel icon is inset 1.32 pixels per side, leaving a 19.36-pixel tile with radius
  // round(4.26) = 4.
  const float inset = 0.06f * r.width();
  const ImVec2 min = r.min + ImVec2(inset, inset), max = r.max - ImVec2(inset, inset);
  const float t = max.x - min.x;
  dl->AddRectFilled(min, max, colour, corner_radius(0.22f * t));
  return t;
}

std::string_view currency_symbol(std::string_view code) {
  // The listed dollar codes give "$", and JPY and CNY share "¥"; any other code, an empty one
  // included, falls to the generic sign.
  for (std::string_view dollar : {"USD", "HKD", "TWD", "AUD", "CAD", "SGD", "NZD", "MXN"}) {
    if (code == dollar) return "$";
  }
  if (code == "JPY" || code == "CNY") return "¥";
  if (code == "EUR") return "€";
  if (code == "GBP") return "£";
  if (code == "KRW") return "₩";
  return "¤";
}

}  // namespace

void draw_icon_placeholder(ImDrawList* dl, const IconRect& r, ImU32 faint) {
  // The placeholder is inset 12 % per side, twice the tiles' inset, with corners rounded at 18 %
  // of the full width.
  const float w = r.width(), inset = 0.12f * w;
  dl->AddRectFilled(r.min + ImVec2(inset, inset), r.max - ImVec2(inset, inset), faint, corner_radius(0.18f * w));
}

void draw_calc_icon(ImDrawList* dl, const IconRect& r) {
  const float t = draw_tile(dl, r, IM_COL32(255, 159, 10, 255));
  const ImVec2 c = r.centre();
  // The stroke scales with the tile but never drops below 1.5 points, so small icons keep visible
  // lines; the stock line uses the same rule.
  const float thickness = std::max(0.09f * t, pt(1.5f));
  // Two bars at ±11 % of the tile around the centre, each 48 % wide.
  for (float dy : {-0.11f * t, 0.11f * t}) {
    dl->AddLine(ImVec2(c.x - 0.24f * t, c.y + dy), ImVec2(c.x + 0.24f * t, c.y + dy), kWhite, thickness);
  }
}

void draw_compass_icon(ImDrawList* dl, const IconRect& r) {
  const ImVec2 c = r.centre();
  const float R = 0.46f * r.width();
  // Three stacked discs: a blue rim, a white ring from 78 % to 84 % of R, and the pale face inside
  // it.
  dl->AddCircleFilled(c, R, IM_COL32(28, 132, 255, 255));
  dl->AddCircleFilled(c, 0.84f * R, kWhite);
  dl->AddCircleFilled(c, 0.78f * R, IM_COL32(232, 242, 255, 255));
  const float tick = std::max(0.04f * R, pt(0.8f));
  for (int i = 0; i < 12; ++i) {
    // Twelve ticks 30° (π/6) apart, each running from 62 % to 74 % of R.
    const float a = static_cast<float>(i) * std::numbers::pi_v<float> / 6;
    const ImVec2 dir(std::cos(a), std::sin(a));
    dl->AddLine(c + dir * (0.62f * R), c + dir * (0.74f * R), IM_COL32(140, 160, 190, 255), tick);
  }
  // The needle points to the upper right; its base crosses the centre.
  const ImVec2 along(0.7071f, -0.7071f), across(0.7071f, 0.7071f);
  // b1 and b2 are the ends of the needle's base, 13 % of R either side of the centre. The red half
  // points up and right, since screen y grows downward, and the grey half points the other way.
  const ImVec2 b1 = c + across * (0.13f * R), b2 = c - across * (0.13f * R);
  dl->AddTriangleFilled(c + along * (0.62f * R), b1, b2, IM_COL32(255, 59, 48, 255));
  dl->AddTriangleFilled(c - along * (0.62f * R), b2, b1, IM_COL32(200, 200, 205, 255));
}

void draw_currency_icon(ImDrawList* dl, const IconRect& r, std::string_view code) {
  const ImVec2 c = r.centre();
  const float radius = 0.46f * r.width();
  dl->AddCircleFilled(c, radius, IM_COL32(48, 209, 88, 255));
  const std::string_view symbol = currency_symbol(code);
  const float px = 1.25f * radius;
  // ui_font takes points, so the pixel size (1.25 × radius) is divided by the pixel scale, floored
  // at 0.01 to avoid dividing by zero.
  ImFont* font = ui_font(px / std::max(ui_pixels(1), 0.01f), true);
  // Without a font at that size the green coin stays blank.
  if (font == nullptr) return;
  prepare_glyphs(font, symbol);
  // The symbol is measured unwrapped so it can be centred, then raised by 4 % of the radius.
  const ImVec2 size = font->CalcTextSizeA(px, FLT_MAX, 0.0f, symbol.data(), symbol.data() + symbol.size());
  const ImVec2 centre(c.x, c.y - 0.04f * radius);
  dl->AddText(font, px, centre - size * 0.5f, kWhite, symbol.data(), symbol.data() + symbol.size());
}

void draw_stock_arrow_icon(ImDrawList* dl, const IconRect& r, ImU32 tile) {
  const float t = draw_tile(dl, r, tile);
  const ImVec2 c = r.centre();
  // A rising chart line, whichever way the quote went: the tile tells.
  const ImVec2 points[] = {c + ImVec2(-0.32f * t, 0.22f * t), c + ImVec2(-0.08f * t, 0.02f * t),
                           c + ImVec2(0.08f * t, 0.12f * t), c + ImVec2(0.32f * t, -0.22f * t)};
  dl->AddPolyline(points, 4, kWhite, ImDrawFlags_None, std::max(0.09f * t, pt(1.5f)));
}

void draw_place_pin(ImDrawList* dl, ImVec2 tip, float size, ImU32 colour) {
  // The head's centre is 1.25 × size above the tip. The triangle's top corners, 0.78 d to either
  // side and 0.45 d below the head centre, fall inside the circle. For size 10, d = 6.2 and a
  // corner is about 5.6 from the head centre, so only the point shows.
  const ImVec2 head(tip.x, tip.y - 1.25f * size);
  const float d = 0.62f * size;
  dl->AddTriangleFilled(ImVec2(tip.x - 0.78f * d, head.y + 0.45f * d), ImVec2(tip.x + 0.78f * d, head.y + 0.45f * d),
                        tip, colour);
  dl->AddCircleFilled(head, d, colour);
  // The white outline and inner dot are drawn after the fill so they sit on top of it.
  dl->AddCircle(head, d, kWhite, 0, pt(1.2f));
  dl->AddCircleFilled(head, 0.38f * d, kWhite);
}

}  // namespace virtak
