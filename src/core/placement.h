#pragma once
// Where the search window goes on its monitor; portable so the arithmetic
// can be checked without a screen.
#include <cstdint>

namespace virtak {

struct ScreenRect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};
struct ScreenPoint {
  std::int32_t x = 0, y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

// Float to int by truncation toward zero; out-of-range values saturate and
// NaN becomes 0, so odd work areas never produce undefined conversions.
std::int32_t saturating_f32_to_i32(float v);

// Horizontally centred (signed division truncating toward zero) and 22 % of
// the work area's height (computed in single precision) below its top.
ScreenPoint search_window_position(const ScreenRect& work, std::int32_t window_width);

}  // namespace virtak
