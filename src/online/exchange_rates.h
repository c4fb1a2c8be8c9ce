#pragma once
// Exchange rates from the rate service, fetched at most once an hour and
// shared by every conversion of the process, and the currency answer built
// from them.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/http.h"
#include "online/currency.h"
#include "online/mono_clock.h"
#include "online/results.h"

namespace virtak {

inline constexpr std::int64_t kRatesLifetimeSeconds = 3600;

struct RatesTable {
  Rates rates;            // never empty
  std::string time_text;  // local time of the rates; empty when unknown
};
using RatesPtr = std::shared_ptr<const RatesTable>;

// Reads an answer of the rate service without ever throwing. None when the
// body is not an object with a "rates" object holding at least one finite
// rate above 0.
std::optional<RatesTable> parse_rates_answer(std::string_view body);

// One request for the rates in US dollars.
using RatesFetch = std::function<HttpResult()>;
HttpResult fetch_exchange_rates();

class RatesCache {
 public:
  explicit RatesCache(MonoClock now = steady_now) : now_(std::move(now)) {}
  // Rates less than an hour old, fetching new ones when there are none.
  // The lock is never held during the request: two callers that find the
  // rates stale both fetch and the later one's rates stay. A failed fetch
  // keeps the old rates but gives none: stale rates never reach the user.
  RatesPtr current(const RatesFetch& fetch);

 private:
  MonoClock now_;
  std::mutex mutex_;
  RatesPtr rates_;
  MonoTime fetched_at_{};
};

// The process-wide cache; never destroyed, as detached workers may use it
// during exit.
RatesCache& process_rates_cache();

// The conversion record for a recognised question; none when the rates or a
// conversion are unavailable.
std::optional<CurrencyResult> currency_answer(const CurrencyQuery& query, RatesCache& cache, const RatesFetch& fetch);
// The same with the process-wide cache and the rate service.
std::optional<CurrencyResult> currency_answer(const CurrencyQuery& query);

}  // namespace virtak
