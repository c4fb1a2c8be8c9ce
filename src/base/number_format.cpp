/*
 * Inserts thousands separators into a decimal text by walking its integer part once, with the sign
 * copied before it and the fraction after it.
 */
#include "base/number_format.h"

namespace virtak {

std::string group_thousands(std::string_view digits_text) {
  std::string out;
  out.reserve(digits_text.size() + digits_text.size() / 3 + 1);

  std::string_view rest = digits_text;
  if (!rest.empty() && rest.front() == '-') {
    out.push_back('-');
    rest.remove_prefix(1);
  }

  const std::size_t dot = rest.find('.');
  const std::string_view integer = rest.substr(0, dot);
  for (std::size_t i = 0; i < integer.size(); ++i) {
    // Counted from this digit to the end, so "1234" splits as 1,234.
    const std::size_t remaining = integer.size() - i;
    // For "1234567" commas go before i = 1 (6 remaining) and i = 4 (3 remaining), giving
    // 1,234,567.
    if (i > 0 && remaining % 3 == 0) out.push_back(',');
    out.push_back(integer[i]);
  }
  if (dot != std::string_view::npos) out.append(rest.substr(dot));
  return out;
}

}  // namespace virtak
