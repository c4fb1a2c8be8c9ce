/*
 * Checks the placement arithmetic of the search window, including the int32 extremes, and the
 * saturating float-to-int conversion.
 */
#include "core/placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace virtak {
namespace {

// x is left plus half of the work width minus the window width, truncated toward zero. y is top
// plus 0.22 of the work height, truncated. For 1920 by 1040 and width 720, this gives 1200 / 2 =
// 600 and 228.8 truncated to 228.
TEST(SearchWindowPosition, CentredAndAFifthDownTheWorkArea) {
  struct Case {
    const char* name;
    ScreenRect work;
    std::int32_t width;
    ScreenPoint at;
  } cases[] = {
      {"full hd, bottom taskbar", {0, 0, 1920, 1040}, 720, {600, 228}},  // 228.8 truncated
      {"top taskbar", {0, 40, 1920, 1080}, 720, {600, 268}},
      {"left taskbar", {60, 0, 1920, 1040}, 720, {630, 228}},
      {"monitor left of the primary", {-1920, 0, 0, 1040}, 720, {-1320, 228}},
      {"monitor above the primary", {0, -1080, 1920, -40}, 720, {600, -852}},
      {"odd slack halves toward zero", {0, 0, 1919, 1040}, 720, {599, 228}},
      {"odd window width", {0, 0, 1920, 1040}, 721, {599, 228}},
      // Negative slack truncates toward zero, not toward minus infinity.
      {"window one wider", {0, 0, 1000, 1000}, 1001, {0, 220}},
      {"window three wider", {100, 0, 1100, 1000}, 1003, {99, 220}},
      {"empty work area", {0, 0, 0, 0}, 720, {-360, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(search_window_position(c.work, c.width), c.at) << c.name;
}

TEST(SearchWindowPosition, ExtremeRectanglesStayInRange) {
  constexpr std::int32_t lo = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t hi = std::numeric_limits<std::int32_t>::max();
  // Width and height are 2^32 - 1, beyond int32, yet x comes out exactly -1, so the slack is
  // computed without overflow. The y offset reflects float rounding of that height.
  ScreenPoint at = search_window_position({lo, lo, hi, hi}, 0);
  EXPECT_EQ(at.x, -1);  // lo + (2^32 - 1) / 2
  EXPECT_EQ(at.y, lo + 944892800);
  // The slack 0 - lo is 2^31, and adding half of it to hi overflows, so x saturates at hi.
  EXPECT_EQ(search_window_position({hi, hi, hi, hi}, lo).x, hi);
}

// Values are truncated toward zero, out-of-range values and infinity are clamped to the int32
// limits, and NaN maps to 0.
TEST(SaturatingFloatToInt, TruncatesAndSaturates) {
  struct Case {
    float in;
    std::int32_t out;
  } cases[] = {
      {228.8f, 228},
      {-1.5f, -1},
      {0.99f, 0},
      {2147483648.0f, std::numeric_limits<std::int32_t>::max()},
      {3e9f, std::numeric_limits<std::int32_t>::max()},
      {-2147483648.0f, std::numeric_limits<std::int32_t>::min()},
      {-3e9f, std::numeric_limits<std::int32_t>::min()},
      {std::numeric_limits<float>::infinity(), std::numeric_limits<std::int32_t>::max()},
      {std::nanf(""), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(saturating_f32_to_i32(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace virtak
