#pragma once
// Currencies for tests of conversion results and their texts.
#include "online/results.h"

namespace virtak::test {

inline constexpr CurrencyInfo kUsd{"USD", "미국 달러", "달러"};
inline constexpr CurrencyInfo kKrw{"KRW", "대한민국 원", "원"};
inline constexpr CurrencyInfo kJpy{"JPY", "일본 엔", "엔"};

}  // namespace virtak::test
