/*
 * Checks the Korean date text, with its 12-hour clock and morning and afternoon marks, and that
 * Unix times too large for the calendar give an empty string.
 */
#include "base/time_text.h"

#include <gtest/gtest.h>

namespace virtak {
namespace {

TEST(KoreanDatetime, TwelveHourClock) {
  struct Case {
    int hour, minute;
    const char* text;
  } cases[] = {{14, 5, "2025년 3월 7일 오후 2:05"},   {0, 0, "2025년 3월 7일 오전 12:00"},
               {12, 0, "2025년 3월 7일 오후 12:00"},  {0, 30, "2025년 3월 7일 오전 12:30"},
               {23, 59, "2025년 3월 7일 오후 11:59"}, {9, 0, "2025년 3월 7일 오전 9:00"}};
  // Hour 0 reads as 12 in the morning, and hour 12 as 12 in the afternoon.
  for (const Case& c : cases) EXPECT_EQ(korean_datetime({2025, 3, 7, c.hour, c.minute, 0}), c.text);
}

TEST(KoreanDatetime, UnixTimesBeyondTheCalendarGiveNothing) {
  EXPECT_NE(format_unix_time(0), "");
  EXPECT_EQ(format_unix_time(18446744073709551615ULL), "");
  EXPECT_EQ(format_unix_time(1844674407370ULL), "");  // wraps the 64-bit FILETIME
}

}  // namespace
}  // namespace virtak
