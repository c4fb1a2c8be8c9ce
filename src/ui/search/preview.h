#pragma once
// The texts and figures of the preview pane, apart from drawing them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "online/results.h"
#include "search/index.h"
#include "search/rows.h"
#include "ui/search/file_info.h"

namespace virtak {

struct PropertyRow {
  std::string label;
  std::string value;
  friend bool operator==(const PropertyRow&, const PropertyRow&) = default;
};

// "1023 바이트", "1.0 KB", "1.5 MB", "1.00 GB".
std::string file_size_text(std::uint64_t bytes);

// The folder that holds `path`; the whole path when it has none (a root).
std::string parent_folder(std::string_view path);

// The rows under an index entry. `info` is null while a file's details are
// still being read: the pane then shows what needs no disk access.
std::vector<PropertyRow> entry_property_rows(const IndexEntry& entry, std::string_view category_label,
                                             const FileInfo* info);
// The further currencies of a conversion.
std::vector<PropertyRow> currency_property_rows(const CurrencyResult& r);
// Road address, lot number and telephone, each only when known.
std::vector<PropertyRow> place_property_rows(const PlaceResult& p);

struct CurrencyLines {
  std::string amount;     // "100 미국 달러 (USD)"
  std::string converted;  // "135,000 원"
  std::string unit_rate;  // "1 USD = 1,350 KRW"
  std::string attribution;
};
CurrencyLines currency_lines(const CurrencyResult& r);

struct QuoteLines {
  std::string sub;     // "005930 · 코스피", or "국내 지수 · 지수"
  std::string price;   // "71,000원"; an index without a unit
  std::string change;  // "▲ 1,200  (+1.72%)"
  std::string close;   // "전 영업일 종가 · 2024.01.05 기준"
};
QuoteLines quote_lines(const QuoteResult& q);

struct ChartPoint {
  float x = 0, y = 0;
  friend bool operator==(const ChartPoint&, const ChartPoint&) = default;
};
// The price line from `x0` to `x1`, the lowest value at `bottom` and the
// highest `height` above it. Empty below three values: no chart then.
std::vector<ChartPoint> chart_points(const std::vector<double>& history, float x0, float x1, float bottom,
                                     float height);

// How many detail rows of a quote fit: row k sits at start + (k / 2) x 19
// and none is drawn below `limit`.
std::size_t quote_detail_rows_shown(std::size_t count, float start, float limit);

// Width and height of the static map image asked for a map area.
struct MapSize {
  int width = 0, height = 0;
  friend bool operator==(const MapSize&, const MapSize&) = default;
};
MapSize static_map_size(float area_width, float area_height);
// The image key of a place's map: also the texture cache's key.
std::string static_map_key(const PlaceResult& p, MapSize size);

// "2 / 5"; none for a single place.
std::optional<std::string> place_page_badge(std::size_t index, std::size_t count);

// The link's own note, else what the settings would unlock.
std::string link_note(const LinkRow& link);

// The one-line key hint at the bottom of the pane.
std::string_view preview_footer(const ResultItem& item);

}  // namespace virtak
