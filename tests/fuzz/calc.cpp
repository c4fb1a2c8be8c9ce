// The calculator with any typed or pasted text. Every query is evaluated,
// not only those that look like calculations, so the whole parser is
// reached; a value shown reads back as a finite number.
#include <cmath>
#include <cstdlib>

#include "fuzz_support.h"
#include "search/calc.h"

namespace virtak::fuzz {

void one_input(std::string_view query) {
  looks_like_calculation(query);
  const std::optional<CalcResult> result = calculate(query);
  if (!result) return;
  char* end = nullptr;
  const double value = std::strtod(result->value.c_str(), &end);
  check(end == result->value.c_str() + result->value.size() && std::isfinite(value), "a value is a finite number");
}

}  // namespace virtak::fuzz
