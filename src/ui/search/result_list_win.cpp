/*
 * Draws the search window's result list with ImGui and the icon of each row. Each row can start
 * with a label band, then shows an icon, its title, a right-aligned badge and, for places, a short
 * address. Every row is laid out as an invisible button, so scrolling and clicks stay correct, but
 * only visible rows are painted. draw_result_icon visits the ResultItem variant: it either takes a
 * shell icon texture from IconTextures or draws one of the vector pictures. Clicks and
 * double-clicks go back through out-parameters for the caller to act on.
 */
#include "ui/search/result_list_win.h"

#include <algorithm>

#include "ui/common/fonts.h"
#include "ui/common/text_layout.h"
#include "ui/search/result_list.h"
#include "ui/search/search_theme.h"

namespace virtak {
namespace {

constexpr Rgba8 kPlaceRed{255, 69, 58, 255};
constexpr Rgba8 kPlaceLinkYellow{255, 205, 0, 255};
constexpr Rgba8 kStockLinkGrey{120, 120, 128, 255};

void draw_place_icon(ImDrawList* dl, const IconRect& r, Rgba8 colour) {
  const ImVec2 c = r.centre();
  const float h = r.height();
  // The tip sits 0.3 h below the centre and the size is 0.42 h, so the pin head (1.25 × size above
  // the tip) lands about 0.225 h above the centre.
  draw_place_pin(dl, ImVec2(c.x, c.y + 0.3f * h), 0.42f * h, to_imcolor(colour));
}

void draw_entry_icon(IconTextures& icons, ImDrawList* dl, const SearchPalette& palette, const IndexEntry& entry,
                     const IconRect& r) {
  if (std::optional<ImTextureID> texture =
          icons.get(icon_key(entry), std::string(entry.icon ? *entry.icon : entry.path))) {
    dl->AddImage(*texture, r.min, r.max);
    return;
  }
  draw_icon_placeholder(dl, r, to_imcolor(palette.faint));
}

// Moves the current window's scroll by the least amount that shows the
// band from top to bottom (the top wins when the band is taller).
void scroll_into_view(float band_top, float band_bottom) {
  const float view_top = ImGui::GetWindowPos().y;
  const float view_bottom = view_top + ImGui::GetWindowHeight();
  const float scroll = ImGui::GetScrollY();
  // A band above the view scrolls up by the overlap, clamped at zero. A band below scrolls down by
  // its overflow, but never past its top's distance from the view top. So a band taller than the
  // view ends top-aligned: with view 0–100 and band 90–230, the overflow is 130 but the top offset
  // is 90, so it scrolls 90.
  if (band_top < view_top) {
    ImGui::SetScrollY(std::max(0.0f, scroll - (view_top - band_top)));
  } else if (band_bottom > view_bottom) {
    ImGui::SetScrollY(scroll + std::min(band_bottom - view_bottom, band_top - view_top));
  }
}

}  // namespace

void draw_result_icon(IconTextures& icons, ImDrawList* dl, const SearchPalette& palette, const ResultItem& item,
                      const IconRect& r) {
  struct Draw {
    IconTextures& icons;
    ImDrawList* dl;
    const SearchPalette& palette;
    const IconRect& r;
    void operator()(const item::Entry& e) const { draw_entry_icon(icons, dl, palette, e.ref.get(), r); }
    void operator()(const item::Calc&) const { draw_calc_icon(dl, r); }
    void operator()(const item::Currency& c) const {
      // A conversion without a source currency passes an empty code, which the coin draws with the
      // generic currency sign.
      draw_currency_icon(dl, r, c.currency->from != nullptr ? c.currency->from->code : std::string_view{});
    }
    void operator()(const item::Stock& s) const {
      // Quotes never carry a logo image: the tile tells the direction.
      draw_stock_arrow_icon(dl, r, to_imcolor(direction_color(palette, s.quote->direction)));
    }
    void operator()(const item::Place&) const { draw_place_icon(dl, r, kPlaceRed); }
    void operator()(const item::Link& l) const {
      // Place links reuse the pin in another colour; every other link kind gets the stock tile in
      // grey.
      if (l.link.kind == link_kind::kPlace) {
        draw_place_icon(dl, r, kPlaceLinkYellow);
      } else {
        draw_stock_arrow_icon(dl, r, to_imcolor(kStockLinkGrey));
      }
    }
    void operator()(const item::WebSearch&) const { draw_compass_icon(dl, r); }
  };
  std::visit(Draw{icons, dl, palette, r}, item);
}

void draw_result_list(IconTextures& icons, const std::vector<ResultRow>& rows, const ResultListView& view,
                      const SearchPalette& palette, std::optional<std::size_t>& clicked,
                      std::optional<std::size_t>& double_clicked) {
  // Every size below is a multiple of k, the pixel size of one point at the window's scale.
  const float k = ui_pixels(1);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // On the accent-filled selected row, secondary text uses a scaled white instead of the weak text
  // colour.
  const Rgba8 selected_secondary = scale_premultiplied(palette.white, 80);
  // With no item spacing, label bands and rows stack edge to edge.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
  const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ResultRow& row = rows[i];
    // The row index as the ID keeps each "##row" button distinct.
    ImGui::PushID(static_cast<int>(i));
    if (row.label) {
      const ImVec2 band = ImGui::GetCursorScreenPos();
      ImGui::Dummy(ImVec2(width, 27 * k));
      if (ImGui::IsItemVisible()) {
        const float px = ui_pixels(12);
        ImFont* font = ui_font(12, true);
        prepare_glyphs(font, *row.label);
        // The label's top is placed so that its bottom rests 6 points above the band's 27-point
        // bottom edge.
        dl->AddText(font, px, ImVec2(band.x + 18 * k, band.y + 27 * k - 6 * k - px), to_imcolor(palette.weak_text),
                    row.label->c_str());
      }
    }
    ImGui::InvisibleButton("##row", ImVec2(width, 30 * k));
    if (ImGui::IsItemClicked(ImGuiMouseButton_Left)) clicked = i;
    // A click records the row under the press; a double-click counts only while the pointer is
    // over this row.
    if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) double_clicked = i;
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    const bool selected = i == view.selected;
    // This runs before the visibility test, so an off-screen selected row is still brought into
    // view.
    if (selected && view.scroll_to_selected) scroll_into_view(min.y, max.y);
    // Rows scrolled out of sight are laid out but not drawn (and ask for no icons).
    if (!ImGui::IsItemVisible()) {
      ImGui::PopID();
      continue;
    }
    const float cy = (min.y + max.y) / 2;
    if (selected) {
      dl->AddRectFilled(ImVec2(min.x + 8 * k, min.y + 1 * k), ImVec2(max.x - 8 * k, max.y - 1 * k),
                        to_imcolor(palette.accent), 6 * k);
    }
    const Rgba8 title_colour = selected ? palette.white : palette.text;
    const Rgba8 secondary = selected ? selected_secondary : palette.weak_text;

    // The icon is a 22-point square centred 30 points from the row's left edge.
    draw_result_icon(icons, dl, palette, row.item, IconRect::centred(ImVec2(min.x + 30 * k, cy), 22 * k));

    const float title_left = min.x + 50 * k;
    float title_right = max.x - 16 * k;
    const RowBadge badge = row_badge(row.item, view.show_preview);
    if (!badge.text.empty()) {
      Rgba8 badge_colour = secondary;
      // Only stock badges take their tone, and they turn white on a selected row to stay readable
      // on the accent.
      if (std::holds_alternative<item::Stock>(row.item)) {
        badge_colour = selected                        ? palette.white
                       : badge.tone == BadgeTone::Red  ? palette.red
                       : badge.tone == BadgeTone::Blue ? palette.blue
                                                       : palette.weak_text;
      }
      // A huge wrap width and a one-line limit keep the badge on one line; its width plus 14
      // points is then taken from the title's room.
      const TextBlock block = layout_text(12, false, badge.text, 1e9f, 1);
      draw_text_block(dl, block, to_imcolor(badge_colour), max.x - 18 * k, cy - block.line_height / 2,
                      TextAlign::Right);
      title_right -= block.width + 14 * k;
    }

    const float area = title_right - title_left;
    // The returned width is what the title actually used, so the address can start right after it.
    const float used =
        draw_elided_text(dl, 14, false, to_imcolor(title_colour), result_title(row.item), title_left, cy, area);

    if (const auto* place = std::get_if<item::Place>(&row.item)) {
      const float rest = area - used - 8 * k;
      // The address is drawn only if more than 40 points remain after the title and an 8-point
      // gap.
      if (rest > 40 * k) {
        draw_elided_text(dl, 11.5f, false, to_imcolor(secondary), short_place_address(place->place()),
                         title_left + used + 8 * k, cy + 1 * k, rest);
      }
    }
    ImGui::PopID();
  }
  ImGui::PopStyleVar();
}

}  // namespace virtak
