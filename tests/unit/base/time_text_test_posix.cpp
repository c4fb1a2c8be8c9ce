#include <gtest/gtest.h>

#include <ctime>

#include "base/time_text.h"
#include "support/test_support.h"

namespace virtak {
namespace {

TEST(KoreanDatetime, UnixEpochInKorea) {
  {
    test::ScopedEnv tz("TZ", "KST-9");
    ::tzset();
    EXPECT_EQ(format_unix_time(0), "1970년 1월 1일 오전 9:00");
    EXPECT_EQ(format_unix_time(1741323900), "2025년 3월 7일 오후 2:05");
  }
  ::tzset();  // glibc keeps the zone it read last; read the restored TZ again
}

}  // namespace
}  // namespace virtak
