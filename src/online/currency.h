#pragma once
// Currency questions such as 100달러, 5만원 엔화, usd 20 to eur or €50은 얼마:
// recognising them, converting amounts with a table of rates, and the text
// Enter copies for a conversion.
#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "online/results.h"

namespace virtak {

// The built-in currencies; the first row (KRW) stands in for unknown codes.
extern const std::array<CurrencyInfo, 21> CURRENCIES;

struct CurrencyAlias {
  std::string_view alias;  // lower case where it has letters
  std::string_view code;
};
// Tested in order: longer words stand before the shorter ones they contain.
extern const std::array<CurrencyAlias, 43> CURRENCY_ALIASES;

// The same amount is shown in the first four of these that are neither the
// source nor the target.
inline constexpr std::array<std::string_view, 6> kExtraCurrencies = {"KRW", "USD", "JPY", "EUR", "CNY", "GBP"};

// A prefix of a text and what it read.
struct AmountMatch {
  double value = 0;
  std::size_t used = 0;  // bytes from the start of the text
  bool operator==(const AmountMatch&) const = default;
};
struct CurrencyWordMatch {
  std::string_view code;  // a code of CURRENCIES
  std::size_t used = 0;
  bool operator==(const CurrencyWordMatch&) const = default;
};

// Digits with ',' separators and at most one '.', then an optional unit
// (천만, 백만, 억, 만, 천, k, m). None unless the value is finite.
std::optional<AmountMatch> parse_amount(std::string_view text);
// A currency code or alias at the start of the text, ASCII letters compared
// without case.
std::optional<CurrencyWordMatch> match_currency_word(std::string_view text);

struct CurrencyQuery {
  std::string_view from;  // codes of CURRENCIES
  double amount = 0;      // above 0
  std::optional<std::string_view> to;
  bool operator==(const CurrencyQuery&) const = default;
};
std::optional<CurrencyQuery> parse_currency_query(std::string_view query);

// The row of `code`; the KRW row for a code the table does not have.
const CurrencyInfo& currency_info(std::string_view code);

// Units of each currency per US dollar; only finite rates above 0.
using Rates = std::map<std::string, double, std::less<>>;

// `amount` of `from` in `to`; none when a code has no rate or the result is
// not a finite number.
std::optional<double> convert_currency(const Rates& rates, double amount, std::string_view from, std::string_view to);
std::vector<std::string_view> extra_currency_codes(std::string_view from, std::string_view to);
std::vector<std::pair<const CurrencyInfo*, double>> extra_conversions(const std::vector<std::string_view>& codes,
                                                                      const Rates& rates, double amount,
                                                                      std::string_view from);

// KRW, JPY, VND and IDR, which have no minor unit in use.
bool whole_unit_currency(std::string_view code);

// What Enter copies: the converted amount without separators or currency
// word, whole units for KRW, JPY, VND and IDR, else exactly two decimals.
std::string currency_copy_text(const CurrencyResult& conversion);

}  // namespace virtak
