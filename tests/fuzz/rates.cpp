// The rate service's answer, read and used for conversions: every rate kept
// is finite and above zero, so every conversion given is a finite number.
#include <cmath>

#include "fuzz_support.h"
#include "online/exchange_rates.h"
#include "search/rows.h"

namespace virtak::fuzz {

void one_input(std::string_view body) {
  if (const std::optional<RatesTable> table = parse_rates_answer(body)) {
    check(!table->rates.empty(), "a rate table is never empty");
    for (const auto& [code, rate] : table->rates) check(std::isfinite(rate) && rate > 0, "rates are finite above 0");
  }
  const RatesFetch fetch = [&] { return HttpResult(HttpResponse{200, std::string(body)}); };
  for (const CurrencyQuery& question : {CurrencyQuery{"USD", 100, "KRW"}, CurrencyQuery{"KRW", 50000, std::nullopt},
                                        CurrencyQuery{"JPY", 1e300, "EUR"}}) {
    RatesCache cache([] { return MonoTime{}; });
    const std::optional<CurrencyResult> answer = currency_answer(question, cache, fetch);
    if (!answer) continue;
    check(std::isfinite(answer->converted) && std::isfinite(answer->unit_rate), "conversions are finite");
    currency_copy_text(*answer);
    format_amount(answer->converted, answer->to->code);
    for (const auto& [info, amount] : answer->extra) format_amount(amount, info->code);
  }
}

}  // namespace virtak::fuzz
