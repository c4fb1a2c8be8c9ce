#pragma once
// The calculator behind the search bar: an arithmetic query shows its value
// as the top result and Enter copies it.
#include <optional>
#include <string>
#include <string_view>

namespace virtak {

// Whether the query should be evaluated at all. Also used by the online
// look-ups to leave arithmetic alone, so it is deliberately cheap and does not
// evaluate anything.
bool looks_like_calculation(std::string_view query);

// The finite value of the expression, or nothing on any syntax error, unknown
// name, unconsumed input, infinity or NaN, and for text of more than 4,096
// bytes once trimmed.
std::optional<double> evaluate_expression(std::string_view query);

struct CalcResult {
  std::string value;    // plain text, what Enter copies
  std::string display;  // with thousands separators, shown as "= {display}"
};

// Evaluation plus both texts. Detection is the caller's business.
std::optional<CalcResult> calculate(std::string_view query);

// Plain text of a finite result: an integer, up to 10 decimals, or
// exponent notation for very large or very small magnitudes.
std::string calc_value_text(double v);
// `value` with thousands separators; exponent notation is left as is.
std::string calc_display_text(std::string_view value);

}  // namespace virtak
