#pragma once
// The answers of the online look-ups for one query. The cache hands out
// copies, so the bulky parts are shared and never changed once built: a copy
// costs a few reference counts and outlives the record it came from.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace virtak {

// A row of the built-in currency table; records point at rows, never copy them.
struct CurrencyInfo {
  std::string_view code;        // ISO code, "USD"
  std::string_view name;        // "미국 달러"
  std::string_view short_name;  // "달러"
};

namespace link_kind {
inline constexpr std::uint8_t kStock = 0;  // a search on the web search engine
inline constexpr std::uint8_t kPlace = 1;  // a search on the map site
}  // namespace link_kind

struct LinkRow {
  std::string title;
  std::string url;
  std::string note;  // may be empty
  std::uint8_t kind = link_kind::kStock;
};

struct CurrencyResult {
  // The same amount in up to four further currencies.
  std::vector<std::pair<const CurrencyInfo*, double>> extra;
  std::string rates_time;  // empty when the rate service gave no time
  const CurrencyInfo* from = nullptr;
  const CurrencyInfo* to = nullptr;
  double amount = 0;     // always above 0
  double converted = 0;  // amount in `to`
  double unit_rate = 0;  // one unit of `from` in `to`
};

struct QuoteResult {
  std::string name;
  std::string code;
  std::string market;
  std::string price;        // with thousands separators
  std::string unit;         // "원" for a stock, empty for an index
  std::string change;       // without sign, with separators
  std::string change_rate;  // without sign
  std::string prev_close_label;
  std::string date;
  std::vector<std::pair<std::string, std::string>> details;  // (label, value)
  std::vector<double> history;                               // closing prices, oldest first
  std::string link;
  std::optional<std::string> logo;
  bool is_index = false;
  std::int8_t direction = 0;  // 1 up, -1 down, 0 unchanged
};

struct PlaceResult {
  std::string place_name;
  std::string road_address_name;
  std::string address_name;
  std::string phone;
  std::string category;
  std::string link;
  double y = 0;  // latitude
  double x = 0;  // longitude
};

using PlaceList = std::vector<PlaceResult>;
using PlacesPtr = std::shared_ptr<const PlaceList>;

// One empty list shared by every record that has no places, so that
// `places` is never null and an empty answer allocates nothing. Never
// destroyed: detached workers may still copy records during exit.
inline const PlacesPtr& no_places() {
  static const PlacesPtr* const empty = new PlacesPtr(std::make_shared<const PlaceList>());
  return *empty;
}

struct OnlineResults {
  std::vector<LinkRow> links;                      // in the order added: stock link before place link
  PlacesPtr places = no_places();                  // never null
  std::shared_ptr<const CurrencyResult> currency;  // null: none
  std::shared_ptr<const QuoteResult> quote;        // null: none
  bool place_explicit = false;                     // the query ended with a place word
};

}  // namespace virtak
