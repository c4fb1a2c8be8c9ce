/*
 * Turns a query's ranked index hits, an optional online answer and the config into the rows the
 * window shows: a labelled top hit, one section per category in SECTION_ORDER, then a web-search
 * row. build_sections picks the top hit by a fixed priority: calculation, currency, stock quote,
 * explicitly asked place, link, best entry, first place. It takes that item out of the entries or
 * places it came from, except a link, which stays in the list. result_title and format_amount give
 * the text each item shows.
 */
#include "search/rows.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/number_format.h"
#include "base/overloaded.h"
#include "online/currency.h"
#include "search/calc.h"

namespace virtak {

namespace {

constexpr std::string_view kTopHitLabel = "가장 일치하는 항목";
constexpr std::string_view kWebSearchLabel = "웹 검색";
// Caps the places taken from the online list before the top hit may take the first, so an explicit
// place query shows one place on top and at most five below.
constexpr std::size_t kMaxPlaceRows = 6;

// Built records always name both currencies; an empty row keeps a malformed
// one from taking the window down.
const CurrencyInfo& info(const CurrencyInfo* c) {
  // Static, so the returned reference outlives the call.
  static constexpr CurrencyInfo kNone{};
  return c ? *c : kNone;
}

std::string currency_title(const CurrencyResult& r) {
  const CurrencyInfo& from = info(r.from);
  const CurrencyInfo& to = info(r.to);
  std::string out = format_amount(r.amount, from.code);
  out += ' ';
  out += from.short_name;
  out += " = ";
  out += format_amount(r.converted, to.code);
  out += ' ';
  out += to.short_name;
  return out;
}

// Erasing the front shifts the rest down; an empty vector gives nullopt, so the top hit stays
// empty when the chosen source has nothing.
std::optional<ResultItem> take_front(std::vector<ResultItem>& items) {
  if (items.empty()) return std::nullopt;
  ResultItem first = std::move(items.front());
  items.erase(items.begin());
  return first;
}

// Copies the matching items and leaves `items` whole, since every section scans the same entry
// list again.
std::vector<ResultItem> items_of_category(const std::vector<ResultItem>& items, Category category) {
  std::vector<ResultItem> out;
  for (const ResultItem& it : items) {
    if (item_category(it) == category) out.push_back(it);
  }
  return out;
}

}  // namespace

Category item_category(const ResultItem& item) {
  return std::visit(
      Overloaded{
          [](const item::Entry& e) { return e.ref.chunk->category(e.ref.index); },
          [](const item::Calc&) { return category::kCalculator; },
          [](const item::Currency&) { return category::kCurrency; },
          [](const item::Stock&) { return category::kStocks; },
          [](const item::Place&) { return category::kPlaces; },
          [](const item::Link& l) { return l.link.kind == link_kind::kPlace ? category::kPlaces : category::kStocks; },
          [](const item::WebSearch&) { return category::kWeb; },
      },
      item);
}

std::vector<ResultItem> place_link_items(const std::vector<LinkRow>& links) {
  std::vector<ResultItem> out;
  for (const LinkRow& l : links) {
    if (l.kind == link_kind::kPlace) out.push_back(item::Link{l});
  }
  return out;
}

std::string result_title(const ResultItem& item) {
  return std::visit(Overloaded{
                        [](const item::Entry& e) { return std::string(entry_name(e.ref.get())); },
                        [](const item::Calc& c) { return "= " + c.display; },
                        [](const item::Currency& c) { return currency_title(*c.currency); },
                        [](const item::Stock& s) { return s.quote->name; },
                        [](const item::Place& p) { return p.place().place_name; },
                        [](const item::Link& l) { return l.link.title; },
                        [](const item::WebSearch& w) { return "“" + w.query + "” 웹에서 검색"; },
                    },
                    item);
}

std::string format_amount(double amount, std::string_view currency_code) {
  // 99.5 stays below 100 and is printed with two decimals, "99.50", then trimmed to "99.5"; 250.25
  // in a whole-unit currency is printed with none, "250".
  const bool whole_units = whole_unit_currency(currency_code) && std::fabs(amount) >= 100;
  // Room for the largest double in fixed notation: sign, 309 digits, 3 more.
  char buf[320];
  const auto res = std::to_chars(buf, buf + sizeof buf, amount, std::chars_format::fixed, whole_units ? 0 : 2);
  const std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));

  // With zero decimals there is no dot, and `substr(0, npos)` below takes the whole text as the
  // integer part.
  const std::size_t dot = text.find('.');
  std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);

  std::string out = group_thousands(text.substr(0, dot));
  if (!fraction.empty()) {
    out += '.';
    out += fraction;
  }
  return out;
}

std::vector<ResultRow> build_sections(std::string_view query, std::vector<EntryRef> hits, const OnlineResults* online,
                                      const Config& config) {
  std::vector<ResultRow> rows;
  // An empty query gives no rows at all, not even the web-search row.
  if (query.empty()) return rows;

  std::optional<ResultItem> calc;
  if (config.categories.calculator && looks_like_calculation(query)) {
    // A failed evaluation leaves `calc` empty, and the top hit falls through to the online
    // answers.
    if (std::optional<CalcResult> r = calculate(query)) {
      calc = item::Calc{std::string(query), std::move(r->display), std::move(r->value)};
    }
  }

  static const std::vector<LinkRow> kNoLinks;
  const std::vector<LinkRow>& links = online ? online->links : kNoLinks;
  std::vector<ResultItem> places;
  if (online) {
    // Without a place word, a market-index question is not about places.
    const bool index_quote = online->quote && online->quote->is_index;
    const PlacesPtr& list = online->places ? online->places : no_places();
    // Places are dropped only for an index quote without an explicit place word; with one, they
    // show as usual.
    if (online->place_explicit || !index_quote) {
      const std::size_t n = std::min(kMaxPlaceRows, list->size());
      for (std::size_t i = 0; i < n; ++i) places.push_back(item::Place{list, i});
    }
  }

  std::vector<ResultItem> entries;
  entries.reserve(hits.size());
  // The refs are moved out, leaving `hits` with moved-from elements.
  for (EntryRef& h : hits) entries.push_back(item::Entry{std::move(h)});

  std::optional<ResultItem> top;
  if (calc) {
    top = std::move(calc);
  } else if (online && online->currency) {
    top = item::Currency{online->currency};
  } else if (online && online->quote) {
    top = item::Stock{online->quote};
  } else if (online && online->place_explicit && !places.empty()) {
    top = take_front(places);
  } else if (!links.empty()) {
    // A copy is taken, so a place link shows both as the top hit and in the places section.
    top = item::Link{links.front()};  // the link also keeps its place in the list
  } else if (!entries.empty()) {
    top = take_front(entries);
  } else {
    top = take_front(places);
  }
  if (top) rows.push_back({std::string(kTopHitLabel), std::move(*top)});

  for (const Category c : SECTION_ORDER) {
    std::vector<ResultItem> section;
    if (c == category::kPlaces) {
      section = std::move(places);
      // Only place links follow the places; a stock link appears only when it becomes the top hit.
      for (ResultItem& l : place_link_items(links)) section.push_back(std::move(l));
    } else {
      section = items_of_category(entries, c);
    }
    for (std::size_t i = 0; i < section.size(); ++i) {
      std::optional<std::string> label;
      // Only a section's first row carries its title; an empty section adds no rows and no title.
      if (i == 0) label = std::string(SECTION_TITLES[c]);
      rows.push_back({std::move(label), std::move(section[i])});
    }
  }

  // The web-search row always comes last and carries its own label.
  if (config.categories.web) {
    rows.push_back({std::string(kWebSearchLabel),
                    item::WebSearch{std::string(query), config.web_engine, web_search_url(config, query)}});
  }
  return rows;
}

}  // namespace virtak
