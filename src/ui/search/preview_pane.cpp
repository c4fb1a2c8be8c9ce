/*
 * Draws the preview pane for the selected result row with Dear ImGui draw-list calls.
 * draw_preview_pane builds one Pane value holding the sources, the rect, the palette, the draw
 * list and the pixels-per-point scale, then dispatches on the row's kind to one draw function
 * each: index entry, calculation, currency, stock quote, place, link and web search. Each function
 * lays its text out through lay(), places it from the pane's top, middle or bottom edge in points
 * scaled by at(), and shows the key hint from preview_footer. Each optional callback in
 * PreviewSources is tested before use, so an empty one leaves its part blank or shows a loading
 * text.
 */
#include "ui/search/preview_pane.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/overloaded.h"
#include "ui/common/fonts.h"
#include "ui/common/text_layout.h"
#include "ui/search/result_list.h"
#include "ui/search/row_icons.h"

namespace virtak {
namespace {

// An opaque palette colour made translucent.
ImU32 with_alpha(Rgba8 opaque, std::uint8_t alpha) { return IM_COL32(opaque.r, opaque.g, opaque.b, alpha); }

// Lines broken anywhere, cut with "…", in a font that can show them: the
// pane shows names the user owns.
TextBlock lay(std::string_view text, float size, bool semibold, float max_width = FLT_MAX, std::size_t max_lines = 1) {
  // With the defaults the text is a single line of unbounded width; callers pass a width and a
  // line limit only where wrapping or cutting is wanted.
  return layout_text(font_for_text(text, size, semibold), size, text, max_width, max_lines);
}

// The pane's geometry in pixels; lengths given in points go through at().
struct Pane {
  // References to the caller's arguments, so a Pane is only valid during the draw_preview_pane
  // call that made it.
  const PreviewSources& sources;
  const PreviewRect& r;
  const SearchPalette& palette;
  ImDrawList* dl;
  float k;  // pixels per point

  void icon(const ResultItem& item, const IconRect& rect) const {
    if (sources.draw_icon) sources.draw_icon(dl, item, rect);
  }

  // For example, with k = 1.5, at(24) is 36 pixels.
  float at(float points) const { return points * k; }
  void draw(const TextBlock& t, Rgba8 colour, float x, float top, TextAlign align) const {
    draw_text_block(dl, t, to_imcolor(colour), x, top, align);
  }
  float cx() const { return (r.left + r.right) / 2; }
  float width() const { return r.right - r.left; }

  // A wrapped title: centred on the pane, three lines at most.
  float title(std::string_view text, float size, bool semibold, float top, Rgba8 colour, float inset = 48) const {
    // The wrap width leaves half the inset on each side of the centred block, 24 points with the
    // default 48; the returned height lets callers stack the next line under the title.
    TextBlock t = lay(text, size, semibold, width() - at(inset), 3);
    draw(t, colour, cx(), top, TextAlign::Centre);
    return t.height;
  }
  // One line whose centre is at (x, y).
  void centred(std::string_view text, float size, bool semibold, float x, float y, Rgba8 colour) const {
    TextBlock t = lay(text, size, semibold);
    // Moving the top up by half the block's height puts y at the text's vertical middle.
    draw(t, colour, x, y - t.height / 2, TextAlign::Centre);
  }
  void line(float x0, float y0, float x1, float y1, float width, Rgba8 colour) const {
    // The stroke width is given in points and scaled like every other length.
    dl->AddLine(ImVec2(x0, y0), ImVec2(x1, y1), to_imcolor(colour), at(width));
  }
  void footer(std::string_view text, float from_bottom = 20) const {
    // The hint's middle sits `from_bottom` points above the pane's bottom edge.
    centred(text, 11, false, cx(), r.bottom - at(from_bottom), palette.weak_text);
  }
  void rows(const std::vector<PropertyRow>& rows, float x, float right, float y, float bottom) const {
    // Values take the main text colour and labels the weak one, in the argument order
    // draw_property_rows expects.
    draw_property_rows(dl, x, right, y, bottom, rows, to_imcolor(palette.text), to_imcolor(palette.weak_text));
  }
};

// Top to bottom: a 64-point icon centred 76 points down, the name from 124 points, the category
// label, a separator, the property rows and the footer.
void draw_entry(const Pane& p, const item::Entry& item) {
  const IndexEntry e = item.ref.get();
  const PreviewRect& r = p.r;
  p.icon(item, IconRect::centred(ImVec2(p.cx(), r.top + p.at(76)), p.at(64)));
  const float name_top = r.top + p.at(124);
  // The height is capped at 48 points, so the category line and the separator start no lower than
  // that however far the name wraps.
  const float name_h = std::min(p.title(entry_name(e), 17, true, name_top, p.palette.text), p.at(48));
  const std::string label = category_label(e);
  p.centred(label, 12, false, p.cx(), name_top + name_h + p.at(12), p.palette.weak_text);
  // The category line is centred 12 points under the name and the separator 32 points under it.
  const float s = name_top + name_h + p.at(32);
  p.line(r.left + p.at(24), s, r.right - p.at(24), s, 1, p.palette.faint);

  std::optional<FileInfo> info;
  // Read by the store's own threads: until they answer, the pane shows what
  // needs no disk access.
  if (e.is_file && p.sources.file_info) info = p.sources.file_info(std::string(e.path));
  // A non-file entry, a missing source and details not read yet all become a null pointer here;
  // the rows end 44 points above the bottom, clear of the footer.
  p.rows(entry_property_rows(e, label, info ? &*info : nullptr), r.left + p.at(106), r.right - p.at(24), s + p.at(14),
         r.bottom - p.at(44));
  p.footer(preview_footer(item));
}

// Everything is placed around the vertical middle m: the expression 60 points above it and the
// result title from 28 points above it.
void draw_calc(const Pane& p, const item::Calc& c) {
  const float m = (p.r.top + p.r.bottom) / 2;
  p.centred(c.expression, 16, false, p.cx(), m - p.at(60), p.palette.weak_text);
  const float result_h = p.title("= " + c.display, 36, true, m - p.at(28), p.palette.text);
  // The hint follows the result's real height: with k = 1 and a 40-pixel result it is centred at m
  // + 38.
  p.centred(preview_footer(c), 12, false, p.cx(), m - p.at(20) + result_h + p.at(18), p.palette.weak_text);
}

void draw_currency(const Pane& p, const item::Currency& item) {
  const CurrencyResult& c = *item.currency;
  const PreviewRect& r = p.r;
  // A conversion with no source currency hands the icon an empty code.
  const std::string_view from_code = c.from ? c.from->code : std::string_view();
  draw_currency_icon(p.dl, IconRect::centred(ImVec2(p.cx(), r.top + p.at(62)), p.at(48)), from_code);
  const CurrencyLines lines = currency_lines(c);
  p.draw(lay(lines.amount, 13, false), p.palette.weak_text, p.cx(), r.top + p.at(102), TextAlign::Centre);
  const float line2_top = r.top + p.at(124);
  // An inset of 32 lets the converted amount use more width than the default title.
  const float line2_h = p.title(lines.converted, 30, true, line2_top, p.palette.text, 32);
  const float line3_top = line2_top + line2_h + p.at(6);
  p.draw(lay(lines.unit_rate, 12, false), p.palette.weak_text, p.cx(), line3_top, TextAlign::Centre);
  const float sep = line3_top + p.at(28);
  p.line(r.left + p.at(24), sep, r.right - p.at(24), sep, 1, p.palette.faint);
  p.rows(currency_property_rows(c), r.left + p.at(106), r.right - p.at(24), sep + p.at(12), r.bottom - p.at(44));
  // The attribution is centred 38 points above the bottom, above the footer at 20.
  p.centred(lines.attribution, 10.5f, false, p.cx(), r.bottom - p.at(38), p.palette.weak_text);
  p.footer(preview_footer(item));
}

void draw_stock(const Pane& p, const item::Stock& item) {
  const QuoteResult& q = *item.quote;
  const PreviewRect& r = p.r;
  const SearchPalette& pal = p.palette;
  // This one colour marks the change line, the chart line and the chart's fill.
  const Rgba8 tone = direction_color(pal, q.direction);
  const float x0 = r.left + p.at(24), x1 = r.right - p.at(24);
  const ImVec2 icon_min(x0, r.top + p.at(22));
  p.icon(item, IconRect{icon_min, ImVec2(icon_min.x + p.at(36), icon_min.y + p.at(36))});
  const QuoteLines lines = quote_lines(q);
  // The name is cut where the pane ends rather than run past it.
  p.draw(lay(q.name, 17, true, x1 - (r.left + p.at(72))), pal.text, r.left + p.at(72), r.top + p.at(23),
         TextAlign::Left);
  p.draw(lay(lines.sub, 11.5f, false), pal.weak_text, r.left + p.at(72), r.top + p.at(45), TextAlign::Left);
  const float price_top = r.top + p.at(72);
  const TextBlock price = lay(lines.price, 30, true);
  p.draw(price, pal.text, x0, price_top, TextAlign::Left);
  // The change line follows the price's measured height, not a fixed offset.
  const float change_top = price_top + price.height + p.at(2);
  p.draw(lay(lines.change, 13, true), tone, x0, change_top, TextAlign::Left);
  // The previous close is right-aligned to the pane's right margin, one point below the change
  // line's top.
  p.draw(lay(lines.close, 11, false), pal.weak_text, x1, change_top + p.at(1), TextAlign::Right);

  const float ct = change_top + p.at(26);
  float details_top = ct;
  // The chart box is 84 points high from ct to cb, so chart_points puts the lowest price on cb and
  // the highest on ct.
  const float cb = ct + p.at(84);
  const std::vector<ChartPoint> points = chart_points(q.history, x0, x1, cb, p.at(84));
  // Below three prices no points come back; the chart is skipped and the details start at ct.
  if (!points.empty()) {
    const ImU32 fill = with_alpha(unpremultiply(tone), 36);
    // Filling one quad per segment, each with vertical sides down to cb, keeps every polygon
    // simple enough for AddConvexPolyFilled; the area under the whole line is generally not
    // convex.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      const ImVec2 quad[] = {ImVec2(points[i].x, points[i].y), ImVec2(points[i + 1].x, points[i + 1].y),
                             ImVec2(points[i + 1].x, cb), ImVec2(points[i].x, cb)};
      p.dl->AddConvexPolyFilled(quad, 4, fill);
    }
    // The base line and then the price line are drawn after the fill so the fill does not cover
    // them.
    p.line(x0, cb, x1, cb, 1, pal.faint);
    std::vector<ImVec2> path;
    path.reserve(points.size());
    for (const ChartPoint& pt : points) path.emplace_back(pt.x, pt.y);
    p.dl->AddPolyline(path.data(), static_cast<int>(path.size()), to_imcolor(tone), ImDrawFlags_None, p.at(1.7f));
    p.draw(lay("최근 6개월", 10, false), pal.weak_text, x1, cb + p.at(2), TextAlign::Right);
    details_top = cb + p.at(18);
  }

  const float half = (x1 - x0) / 2;
  // quote_detail_rows_shown works in points, so both pixel positions are divided by k; the limit
  // is 62 points above the bottom, clear of the source line and the footer.
  const std::size_t shown = quote_detail_rows_shown(q.details.size(), details_top / p.k, (r.bottom - p.at(62)) / p.k);
  for (std::size_t i = 0; i < shown; ++i) {
    // Two columns: even i goes left and odd i right on row i / 2, so i = 3 sits in the right
    // column, 19 points below details_top.
    const float y = details_top + static_cast<float>(i / 2) * p.at(19);
    const float x = x0 + (i % 2 == 0 ? 0.0f : half);
    p.draw(lay(q.details[i].first, 11.5f, false), pal.weak_text, x, y, TextAlign::Left);
    // Each value ends 10 points before its column's right edge.
    p.draw(lay(q.details[i].second, 11.5f, false), pal.text, x + half - p.at(10), y, TextAlign::Right);
  }
  p.centred("출처: 금융위원회 (공공데이터포털)", 10.5f, false, p.cx(), r.bottom - p.at(38), pal.weak_text);
  p.footer(preview_footer(item));
}

void draw_place(const Pane& p, const item::Place& item) {
  const PreviewRect& r = p.r;
  const SearchPalette& pal = p.palette;
  // Rows are built with the index inside the list; anything else is a bug.
  if (!item.places || item.index >= item.places->size()) std::abort();
  const PlaceResult& place = item.place();

  // The map band is 210 points high and starts one point in from the left edge.
  const ImVec2 map_min(r.left + p.at(1), r.top), map_max(r.right, r.top + p.at(210));
  p.dl->AddRectFilled(map_min, map_max, pal.dark ? IM_COL32(38, 38, 40, 255) : IM_COL32(232, 232, 228, 255));
  // The clip keeps the image, the loading text and the page badge inside the band until
  // PopClipRect below.
  p.dl->PushClipRect(map_min, map_max, true);
  // The size is asked for in points and passed with the place to make the image key.
  const MapSize size = static_map_size((map_max.x - map_min.x) / p.k, (map_max.y - map_min.y) / p.k);
  // Without an image source the default PreviewImage, with no texture and not failed, shows the
  // loading text.
  const PreviewImage image = p.sources.image ? p.sources.image(static_map_key(place, size)) : PreviewImage{};
  if (image.texture != nullptr) {
    p.dl->AddImage(image.texture, map_min, map_max);
  } else {
    p.centred(image.failed ? "지도를 불러오지 못했습니다" : "지도 불러오는 중…", 12, false, (map_min.x + map_max.x) / 2,
              (map_min.y + map_max.y) / 2, pal.weak_text);
  }
  if (std::optional<std::string> badge = place_page_badge(item.index, item.places->size())) {
    const TextBlock t = lay(*badge, 11, true);
    const ImVec2 pill(r.left + p.at(11), r.top + p.at(10));
    // The pill is 14 points wider and 6 taller than its text, which is drawn 7 and 3 points in, so
    // it sits in the middle.
    p.dl->AddRectFilled(pill, ImVec2(pill.x + t.width + p.at(14), pill.y + t.height + p.at(6)), IM_COL32(0, 0, 0, 150),
                        p.at(9));
    p.draw(t, pal.white, pill.x + p.at(7), pill.y + p.at(3), TextAlign::Left);
  }
  p.dl->PopClipRect();

  const float name_top = r.top + p.at(224);
  const TextBlock name = lay(place.place_name, 16, true, p.width() - p.at(44), 3);
  p.draw(name, pal.text, r.left + p.at(22), name_top, TextAlign::Left);
  // As with entries, the name's height is capped, here at 44 points.
  const float name_h = std::min(name.height, p.at(44));
  float rows_top = name_top + name_h + p.at(2);
  // The category line and its 20 points appear only when the place has a category.
  if (!place.category.empty()) {
    p.draw(lay(place.category, 11.5f, false), pal.weak_text, r.left + p.at(22), rows_top, TextAlign::Left);
    rows_top += p.at(20);
  }
  p.rows(place_property_rows(place), r.left + p.at(46), r.right - p.at(22), rows_top + p.at(4), r.bottom - p.at(34));
  p.footer(preview_footer(item), 16);
}

void draw_link(const Pane& p, const item::Link& item) {
  const PreviewRect& r = p.r;
  p.icon(item, IconRect::centred(ImVec2(p.cx(), r.top + p.at(84)), p.at(56)));
  const float title_top = r.top + p.at(132);
  // The note is placed by the title's real height plus 14 points.
  const float title_h = p.title(item.link.title, 16, true, title_top, p.palette.text);
  p.title(link_note(item.link), 12, false, title_top + title_h + p.at(14), p.palette.weak_text);
  p.footer(preview_footer(item));
}

void draw_web_search(const Pane& p, const item::WebSearch& item) {
  const PreviewRect& r = p.r;
  draw_compass_icon(p.dl, IconRect::centred(ImVec2(p.cx(), r.top + p.at(84)), p.at(64)));
  const float query_top = r.top + p.at(134);
  const float query_h = p.title(item.query, 17, true, query_top, p.palette.text);
  p.centred(item.engine + "에서 검색", 12, false, p.cx(), query_top + query_h + p.at(14), p.palette.weak_text);
  p.footer(preview_footer(item));
}

}  // namespace

void draw_property_rows(ImDrawList* dl, float x, float right, float y, float bottom,
                        const std::vector<PropertyRow>& rows, ImU32 value_colour, ImU32 label_colour) {
  // Each row is drawn only if it starts above `bottom`, so the last one may run below it; its
  // height is capped at 64 points plus a 7-point gap.
  if (y > bottom || rows.empty()) return;
  for (const PropertyRow& row : rows) {
    draw_text_block(dl, lay(row.label, 12, false), label_colour, x - ui_pixels(10), y, TextAlign::Right);
    const TextBlock value = lay(row.value, 12, false, right - x, 3);
    draw_text_block(dl, value, value_colour, x, y, TextAlign::Left);
    y += std::min(value.height, ui_pixels(64)) + ui_pixels(7);
    if (y > bottom) break;
  }
}

void draw_preview_pane(const PreviewSources& sources, ImDrawList* dl, const PreviewRect& r, const ResultItem& item,
                       const SearchPalette& palette) {
  // k is the number of pixels in one point.
  const Pane p{sources, r, palette, dl, ui_pixels(1)};
  // Overloaded needs a lambda for every row kind; a kind without one does not compile.
  std::visit(Overloaded{
                 [&](const item::Entry& e) { draw_entry(p, e); },
                 [&](const item::Calc& c) { draw_calc(p, c); },
                 [&](const item::Currency& c) { draw_currency(p, c); },
                 [&](const item::Stock& s) { draw_stock(p, s); },
                 [&](const item::Place& pl) { draw_place(p, pl); },
                 [&](const item::Link& l) { draw_link(p, l); },
                 [&](const item::WebSearch& w) { draw_web_search(p, w); },
             },
             item);
}

}  // namespace virtak
