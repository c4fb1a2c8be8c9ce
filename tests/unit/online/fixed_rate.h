#pragma once
// A currency answer without a rates service: every amount at 1,350 won.
#include <optional>

#include "online/currency.h"
#include "online/results.h"

namespace virtak::test {

inline std::optional<CurrencyResult> answer_at_1350_won(const CurrencyQuery& q) {
  CurrencyResult r;
  r.from = &currency_info(q.from);
  r.to = &currency_info("KRW");
  r.amount = q.amount;
  r.converted = q.amount * 1350;
  r.unit_rate = 1350;
  return r;
}

}  // namespace virtak::test
