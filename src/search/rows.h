#pragma once
// The rows of the result list: a top hit, sections in a fixed order and a
// web-search row, and the slot through which the search worker hands them to
// the window. Rows hold only shared or owned data, so they stay valid after
// the index or the online cache they came from has been replaced.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/config.h"
#include "online/results.h"
#include "search/index.h"

namespace virtak {

namespace item {

struct Entry {
  EntryRef ref;  // a command or a file, by its is_file
};

struct Calc {
  std::string expression;  // the query as evaluated
  std::string display;     // with thousands separators
  std::string value;       // plain, what gets copied
};

struct Currency {
  std::shared_ptr<const CurrencyResult> currency;
};

struct Stock {
  std::shared_ptr<const QuoteResult> quote;
};

struct Place {
  PlacesPtr places;  // the whole list of the query; index is always inside it
  std::size_t index = 0;
  const PlaceResult& place() const { return (*places)[index]; }
};

struct Link {
  LinkRow link;
};

struct WebSearch {
  std::string query;
  std::string engine;
  std::string url;
};

}  // namespace item

using ResultItem =
    std::variant<item::Entry, item::Calc, item::Currency, item::Stock, item::Place, item::Link, item::WebSearch>;

struct ResultRow {
  std::optional<std::string> label;  // top hit, first row of a section, web-search row
  ResultItem item;
};

struct SearchOutput {
  std::string query;  // exactly as the window sent it
  std::vector<ResultRow> rows;
  bool online_pending = false;
};

// The worker replaces the whole output at once, so a reader never sees the
// rows of one query under the text of another.
class SearchOutputSlot {
 public:
  void replace(SearchOutput output) {
    std::lock_guard lock(mu_);
    output_ = std::move(output);
    ++version_;
  }
  // Moves on every replace, so a reader can skip copying what it has.
  std::uint64_t version() const {
    std::lock_guard lock(mu_);
    return version_;
  }
  SearchOutput snapshot() const {
    std::lock_guard lock(mu_);
    return output_;
  }
  // Runs f(const SearchOutput&) under the lock, for readers that copy only
  // part of it. f must not touch the slot again.
  template <class F>
  decltype(auto) read(F&& f) const {
    std::lock_guard lock(mu_);
    return std::forward<F>(f)(static_cast<const SearchOutput&>(output_));
  }

 private:
  mutable std::mutex mu_;
  SearchOutput output_;
  std::uint64_t version_ = 0;
};

Category item_category(const ResultItem& item);
// A Link item for every place link, in order.
std::vector<ResultItem> place_link_items(const std::vector<LinkRow>& links);

std::string result_title(const ResultItem& item);
// Whole units for the currencies without minor units once the amount is at
// least 100, else two decimals; trailing zeros dropped, thousands grouped.
std::string format_amount(double amount, std::string_view currency_code);

// The rows of one query. `query` is trimmed; `hits` are ranked, best first;
// `online` is null when there is no online answer.
std::vector<ResultRow> build_sections(std::string_view query, std::vector<EntryRef> hits, const OnlineResults* online,
                                      const Config& config);

}  // namespace virtak
