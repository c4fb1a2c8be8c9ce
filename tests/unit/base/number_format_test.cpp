#include "base/number_format.h"

#include <gtest/gtest.h>

#include <string>

namespace virtak {
namespace {

struct GroupCase {
  const char* input;
  const char* expected;
};

TEST(GroupThousands, GroupsIntegerPartOnly) {
  const GroupCase cases[] = {
      {"", ""},
      {"0", "0"},
      {"123", "123"},  // three digits: nothing before the first
      {"1234", "1,234"},
      {"123456", "123,456"},
      {"1234567", "1,234,567"},
      {"-123", "-123"},  // the sign is not a digit to group
      {"-123456", "-123,456"},
      {"-1234567.891", "-1,234,567.891"},
      {"1234.56789", "1,234.56789"},  // the fraction is never grouped
      {"0.3333333333", "0.3333333333"},
      {"999999999999999.5", "999,999,999,999,999.5"},
      {".5", ".5"},
      {"-", "-"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(group_thousands(c.input), c.expected) << "input: " << c.input;
  }
}

}  // namespace
}  // namespace virtak
