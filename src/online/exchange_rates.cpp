/*
 * Fetches US dollar exchange rates, reads the service's JSON into a RatesTable and keeps it in a
 * cache for kRatesLifetimeSeconds. currency_answer asks the cache for a table, which is fetched
 * anew when missing or too old. It then converts both the query's amount and a single unit with
 * convert_currency.
 */
#include "online/exchange_rates.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <variant>

#include "base/json_answer.h"
#include "base/time_text.h"
#include "endpoints.h"

namespace virtak {

namespace {

// The service's own time of the rates; a value that is not a whole number
// of seconds from 1970 on gives no text rather than a wrong date.
std::string rates_time_text(const nlohmann::json& time) {
  if (time.is_number_unsigned()) {
    const std::uint64_t seconds = time.get<std::uint64_t>();
    if (seconds > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return {};
    return format_unix_time(seconds);
  }
  if (time.is_number_integer()) {
    const std::int64_t seconds = time.get<std::int64_t>();
    if (seconds < 0) return {};
    return format_unix_time(static_cast<std::uint64_t>(seconds));
  }
  return {};
}

}  // namespace

std::optional<RatesTable> parse_rates_answer(std::string_view body) {
  const std::optional<nlohmann::json> parsed = parse_json_answer(body);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const nlohmann::json& answer = *parsed;
  const auto rates = answer.find("rates");
  if (rates == answer.end() || !rates->is_object()) return std::nullopt;
  RatesTable table;
  for (const auto& [code, rate] : rates->items()) {
    // Entries that are not numbers are skipped, not fatal; only a table left empty fails the whole
    // answer.
    if (!rate.is_number()) continue;
    const double value = rate.get<double>();
    // A zero, negative or endless rate would turn every conversion into
    // nonsense; such entries are left out.
    if (std::isfinite(value) && value > 0) table.rates.emplace(code, value);
  }
  if (table.rates.empty()) return std::nullopt;
  if (const auto time = answer.find("time_last_update_unix"); time != answer.end()) {
    table.time_text = rates_time_text(*time);
  }
  return table;
}

HttpResult fetch_exchange_rates() {
  return http_request("GET", std::string(endpoints::kExchangeRateApi) + "/v6/latest/USD", {}, {});
}

RatesPtr RatesCache::current(const RatesFetch& fetch) {
  {
    std::lock_guard lock(mutex_);
    // The lock is held only to check and later to store, never during the fetch, so two callers
    // may fetch at once and the later store wins.
    if (rates_ && whole_seconds_between(fetched_at_, now_()) < kRatesLifetimeSeconds) return rates_;
  }
  std::optional<RatesTable> fresh;
  try {
    const HttpResult answer = fetch ? fetch() : fetch_exchange_rates();
    if (const auto* response = std::get_if<HttpResponse>(&answer)) fresh = parse_rates_answer(response->body);
  } catch (...) {
    // Out of memory while reading an answer: no rates this time.
  }
  // A failed fetch returns nullptr without touching rates_, so an expired table is not handed out
  // again and the next call tries to fetch once more.
  if (!fresh) return nullptr;
  auto rates = std::make_shared<const RatesTable>(std::move(*fresh));
  std::lock_guard lock(mutex_);
  rates_ = rates;
  // fetched_at_ is taken when storing, after the fetch, so the lifetime counts from when the rates
  // arrived.
  fetched_at_ = now_();
  return rates;
}

RatesCache& process_rates_cache() {
  // Allocated once and never deleted, so the cache is not destroyed at process exit.
  static RatesCache* const cache = new RatesCache;
  return *cache;
}

std::optional<CurrencyResult> currency_answer(const CurrencyQuery& query, RatesCache& cache, const RatesFetch& fetch) {
  const std::string_view from = query.from;
  // Without a target, KRW converts to USD and every other currency to KRW: 100달러 gives USD to KRW,
  // 5만원 gives KRW to USD.
  const std::string_view to = query.to ? *query.to : from == "KRW" ? std::string_view("USD") : "KRW";
  const RatesPtr table = cache.current(fetch);
  if (!table) return std::nullopt;
  const std::optional<double> converted = convert_currency(table->rates, query.amount, from, to);
  // The one-unit rate comes from the same table as the converted amount, so the two agree; if
  // either fails, the answer is none.
  const std::optional<double> unit_rate = convert_currency(table->rates, 1, from, to);
  if (!converted || !unit_rate) return std::nullopt;
  CurrencyResult out;
  out.extra = extra_conversions(extra_currency_codes(from, to), table->rates, query.amount, from);
  out.rates_time = table->time_text;
  out.from = &currency_info(from);
  out.to = &currency_info(to);
  out.amount = query.amount;
  out.converted = *converted;
  out.unit_rate = *unit_rate;
  return out;
}

std::optional<CurrencyResult> currency_answer(const CurrencyQuery& query) {
  return currency_answer(query, process_rates_cache(), fetch_exchange_rates);
}

}  // namespace virtak
