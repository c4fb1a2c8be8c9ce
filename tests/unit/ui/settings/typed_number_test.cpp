#include "ui/settings/typed_number.h"

#include <gtest/gtest.h>

namespace virtak {
namespace {

TEST(TypedNumber, TheNumberLeftInTheFieldIsKeptInsideTheRange) {
  struct Case {
    const char* typed;
    std::uint64_t value, min, max, result;
  } cases[] = {
      // 로컬 검색 깊이 (2 to 20), 네트워크 검색 깊이 (1 to 10), 최대 결과 수 (6 to 30)
      {"25", 12, 2, 20, 20},
      {"15", 4, 1, 10, 10},
      {"100", 14, 6, 30, 30},
      {"20", 12, 2, 20, 20},
      {"7", 12, 2, 20, 7},
      {"1", 12, 2, 20, 2},
      {"0", 4, 1, 10, 1},
      {"-5", 12, 2, 20, 2},
      {"-0", 12, 2, 20, 2},
      {"+9", 12, 2, 20, 9},
      {"007", 12, 2, 20, 7},
      {" 15 ", 12, 2, 20, 15},
      {"99999999999999999999999", 12, 2, 20, 20},
      // No whole number: the old value stays.
      {"", 12, 2, 20, 12},
      {"   ", 12, 2, 20, 12},
      {"-", 12, 2, 20, 12},
      {"3.5", 12, 2, 20, 12},
      {"2*5", 12, 2, 20, 12},
      {"1 2", 12, 2, 20, 12},
      // Leaving the field as it was never moves a value stored outside the range.
      {"50", 50, 2, 20, 50},
      {"050", 50, 2, 20, 50},
      {"49", 50, 2, 20, 20},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(typed_number(c.typed, c.value, c.min, c.max), c.result)
        << '"' << c.typed << "\" over " << c.value << " in " << c.min << ".." << c.max;
  }
}

}  // namespace
}  // namespace virtak
