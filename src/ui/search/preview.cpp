/*
 * Turns search results into the text and geometry the preview draws: file sizes and parent
 * folders, property rows for entries, currencies and places, currency and stock quote lines, chart
 * points, the static map's size and loader key, page badges, link notes and key hints. The
 * functions keep no state of their own, so the drawing code can call them every frame.
 */
#include "ui/search/preview.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>

#include "base/overloaded.h"
#include "base/unicode.h"

namespace virtak {
namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

// Length of the root of a Windows path: "C:\" or "C:", "\\server\share\",
// a single leading separator; 0 for a relative path.
std::size_t root_length(std::string_view p) {
  // Drive forms: "C:\x" gives 3, and the drive-relative "C:x" gives 2.
  if (p.size() >= 2 && p[1] == ':') return p.size() >= 3 && is_separator(p[2]) ? 3 : 2;
  if (p.size() >= 2 && is_separator(p[0]) && is_separator(p[1])) {
    // UNC form: for "\\srv\share\x" the server ends at 5 and the share at 11, so the root is 12
    // characters; with no separator after the share, the whole text is root.
    std::size_t server_end = p.find_first_of("\\/", 2);
    if (server_end == std::string_view::npos) return p.size();
    std::size_t share_end = p.find_first_of("\\/", server_end + 1);
    return share_end == std::string_view::npos ? p.size() : share_end + 1;
  }
  return !p.empty() && is_separator(p[0]) ? 1 : 0;
}

// Shortest text that reads back as the same double, never in exponent form.
std::string coordinate(double v) {
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return std::string(buf, res.ptr);
}

std::string fixed(double v, int decimals) {
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  return std::string(buf, res.ptr);
}

std::string cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out += p;
  return out;
}

const CurrencyInfo& info(const CurrencyInfo* c) {
  static constexpr CurrencyInfo kNone{};
  return c ? *c : kNone;
}

// One unit of a strong currency is a small fraction of a weak one: below 1
// the rate keeps four significant digits, so 1 KRW = 0.0007407 USD rather
// than 0.
std::string unit_rate_text(double rate) {
  const double magnitude = std::fabs(rate);
  // At 1 or more, at 0, and for NaN (the negated test is true there), the ordinary amount format
  // is used.
  if (!(magnitude < 1) || magnitude == 0) return format_amount(rate, "");
  // Four significant digits: 0.0007407 has floor(log10) = -4, so it gets 7 decimals; 0.5 gets 4,
  // "0.5000", which the trimming below turns into "0.5". The cap keeps the digits within the
  // 400-byte buffer.
  const int decimals = std::min(3 - static_cast<int>(std::floor(std::log10(magnitude))), 340);
  std::string text = fixed(rate, decimals);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

}  // namespace

std::string file_size_text(std::uint64_t bytes) {
  constexpr double kKb = 1024.0, kMb = kKb * 1024, kGb = kMb * 1024;
  const double b = static_cast<double>(bytes);
  // Binary units: 1536 bytes give "1.5 KB"; the bounds are 1024, 1024² and 1024³, and only GB gets
  // two decimals.
  if (bytes < 1024) return std::to_string(bytes) + " 바이트";
  if (bytes < 1048576) return fixed(b / kKb, 1) + " KB";
  if (bytes < 1073741824) return fixed(b / kMb, 1) + " MB";
  return fixed(b / kGb, 2) + " GB";
}

std::string parent_folder(std::string_view path) {
  // Trailing separators are ignored: "C:\a\b\" gives "C:\a", "C:\a" gives the root "C:\", and
  // "\\srv\share\x" gives "\\srv\share\".
  const std::size_t root = root_length(path);
  std::string_view rest = path.substr(root);
  while (!rest.empty() && is_separator(rest.back())) rest.remove_suffix(1);
  if (rest.empty()) return std::string(path);  // a root has no parent
  std::size_t cut = rest.find_last_of("\\/");
  if (cut == std::string_view::npos) {
    // A relative single name such as "a" comes back unchanged.
    return root > 0 ? std::string(path.substr(0, root)) : std::string(path);
  }
  std::string_view parent = rest.substr(0, cut);
  while (!parent.empty() && is_separator(parent.back())) parent.remove_suffix(1);
  if (parent.empty()) return std::string(path.substr(0, root));
  return std::string(path.substr(0, root)) + std::string(parent);
}

std::vector<PropertyRow> entry_property_rows(const IndexEntry& entry, std::string_view category_label,
                                             const FileInfo* info) {
  std::vector<PropertyRow> rows{{"종류", std::string(category_label)}};
  // A non-file entry shows its path as the command row instead of file facts.
  if (!entry.is_file) {
    rows.push_back({"명령", std::string(entry.path)});
    return rows;
  }
  // A null info, an unknown size or an unknown time leaves that row out.
  if (info && info->size) rows.push_back({"크기", file_size_text(*info->size)});
  if (info && !info->modified.empty()) rows.push_back({"수정일", info->modified});
  // The path is kept exact for opening; shown, a name that is not valid
  // Unicode reads with U+FFFD.
  rows.push_back({"위치", parent_folder(wtf8_to_utf8_lossy(entry.path))});
  return rows;
}

std::vector<PropertyRow> currency_property_rows(const CurrencyResult& r) {
  std::vector<PropertyRow> rows;
  for (const auto& [currency, amount] : r.extra) {
    const CurrencyInfo& c = info(currency);
    rows.push_back({std::string(c.name), cat({format_amount(amount, c.code), " ", c.code})});
  }
  return rows;
}

std::vector<PropertyRow> place_property_rows(const PlaceResult& p) {
  std::vector<PropertyRow> rows;
  if (!p.road_address_name.empty()) rows.push_back({"도로명", p.road_address_name});
  if (!p.address_name.empty()) rows.push_back({"지번", p.address_name});
  if (!p.phone.empty()) rows.push_back({"전화", p.phone});
  return rows;
}

CurrencyLines currency_lines(const CurrencyResult& r) {
  const CurrencyInfo& from = info(r.from);
  const CurrencyInfo& to = info(r.to);
  return {
      .amount = cat({format_amount(r.amount, from.code), " ", from.name, " (", from.code, ")"}),
      .converted = cat({format_amount(r.converted, to.code), " ", to.short_name}),
      .unit_rate = cat({"1 ", from.code, " = ", unit_rate_text(r.unit_rate), " ", to.code}),
      // Without a time from the service there is no "as of" to state.
      .attribution = r.rates_time.empty() ? std::string("Rates By Exchange Rate API")
                                          : cat({"Rates By Exchange Rate API · ", r.rates_time, " 기준"}),
  };
}

QuoteLines quote_lines(const QuoteResult& q) {
  // Direction 1 is a rise and -1 a fall; any other value shows no arrow or sign. Direction -1 with
  // change "500" and rate "1.2" gives "▼ 500  (-1.2%)".
  const std::string_view arrow = q.direction == 1 ? "▲" : q.direction == -1 ? "▼" : "";
  const std::string_view sign = q.direction == 1 ? "+" : q.direction == -1 ? "-" : "";
  return {
      .sub = q.is_index ? cat({q.market, " · 지수"}) : cat({q.code, " · ", q.market}),
      .price = q.unit == "원" ? q.price + "원" : q.price,
      .change = cat({arrow, " ", q.change, "  (", sign, q.change_rate, "%)"}),
      .close = cat({q.prev_close_label, " · ", q.date}),
  };
}

std::vector<ChartPoint> chart_points(const std::vector<double>& history, float x0, float x1, float bottom,
                                     float height) {
  std::vector<ChartPoint> points;
  const std::size_t n = history.size();
  // Fewer than three values give no points.
  if (n < 3) return points;
  const auto [lo, hi] = std::minmax_element(history.begin(), history.end());
  // The 1e-9 floor keeps a flat history from dividing by zero; every point then sits on bottom.
  const double range = std::max(*hi - *lo, 1e-9);
  points.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    // Points spread evenly from x0 to x1, with the lowest value at bottom and the highest height
    // above it: {1,3,2} over x 0..100, with bottom 50 and height 20, gives (0,50), (50,30),
    // (100,40).
    const double x = x0 + static_cast<double>(i) * (x1 - x0) / static_cast<double>(n - 1);
    const double y = bottom - (history[i] - *lo) / range * height;
    points.push_back({static_cast<float>(x), static_cast<float>(y)});
  }
  return points;
}

std::size_t quote_detail_rows_shown(std::size_t count, float start, float limit) {
  std::size_t k = 0;
  while (k < count && start + static_cast<float>(k / 2) * 19.0f <= limit) ++k;
  return k;
}

MapSize static_map_size(float area_width, float area_height) {
  // Rounded and clamped to 40..2048 wide and 40..1024 high: an area of 30.4 by 2000 asks for 40 by
  // 1024.
  return {static_cast<int>(std::clamp(std::round(area_width), 40.0f, 2048.0f)),
          static_cast<int>(std::clamp(std::round(area_height), 40.0f, 1024.0f))};
}

std::string static_map_key(const PlaceResult& p, MapSize size) {
  // The key starts with "kakao:/", the form the image loader accepts. The same place and size
  // always give the same text, so the texture cache finds the map again.
  const std::string x = coordinate(p.x), y = coordinate(p.y);
  return cat({"kakao:/v2/maps/staticmap?center=", x, ",", y, "&lv=4&size=", std::to_string(size.width), "x",
              std::to_string(size.height), "&scale=2&format=png&logo_pos=BOTTOM_RIGHT&markers=location:", x, ",", y});
}

std::optional<std::string> place_page_badge(std::size_t index, std::size_t count) {
  // index is zero-based: 0 of 3 reads "1 / 3"; a single page shows no badge.
  if (count <= 1) return std::nullopt;
  return std::to_string(index + 1) + " / " + std::to_string(count);
}

std::string link_note(const LinkRow& link) {
  // A note the link carries wins; otherwise place links point to connecting a Kakao account in the
  // settings, and other links to entering a public data portal key.
  if (!link.note.empty()) return link.note;
  if (link.kind == link_kind::kPlace) {
    return "설정에서 카카오 계정을 연결하면 지점 주소와 지도를 여기서 바로 볼 수 있습니다.";
  }
  return "설정에서 공공데이터포털 인증키를 넣으면 시세를 여기서 바로 볼 수 있습니다.";
}

std::string_view preview_footer(const ResultItem& item) {
  return std::visit(
      Overloaded{
          [](const item::Entry& e) -> std::string_view {
            // Only file entries also offer Ctrl+Enter to show the location. Every hint is a
            // literal, so the returned view stays valid.
            return e.ref.chunk->is_file(e.ref.index) ? "Enter  열기      Ctrl+Enter  파일 위치 보기" : "Enter  열기";
          },
          [](const item::Calc&) -> std::string_view { return "Enter 키를 눌러 결과 복사"; },
          [](const item::Currency&) -> std::string_view { return "Enter  결과 복사"; },
          [](const item::Stock&) -> std::string_view { return "Enter  네이버 증권에서 열기"; },
          [](const item::Place&) -> std::string_view { return "Enter  카카오맵에서 열기      Ctrl+Enter  주소 복사"; },
          [](const item::Link&) -> std::string_view { return "Enter  브라우저에서 열기      Ctrl+,  설정"; },
          [](const item::WebSearch&) -> std::string_view { return "Enter  브라우저에서 열기"; },
      },
      item);
}

}  // namespace virtak
