/*
 * Computes where the search window sits on its monitor's work area. It widens to 64-bit arithmetic
 * and converts with saturation, so that any rectangle, however extreme or inverted, yields a
 * defined 32-bit point.
 */
#include "core/placement.h"

#include <cmath>
#include <limits>

namespace virtak {

namespace {

std::int32_t clamp_i32(std::int64_t v) {
  constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v < lo ? lo : v > hi ? hi : v);
}

}  // namespace

std::int32_t saturating_f32_to_i32(float v) {
  if (std::isnan(v)) return 0;
  // 2^31 is exactly representable; everything at or above it saturates.
  if (v >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

ScreenPoint search_window_position(const ScreenRect& work, std::int32_t window_width) {
  // 64-bit intermediates: extreme rectangles must not overflow.
  std::int64_t work_width = std::int64_t{work.right} - work.left;
  std::int64_t work_height = std::int64_t{work.bottom} - work.top;
  // Example: with a work area from 0 to 1920 wide and a window 600 wide, x = 0 + (1920 - 600) / 2
  // = 660. A window wider than the area gives a negative offset, which places it left of the
  // area's edge.
  std::int64_t x = work.left + (work_width - window_width) / 2;
  std::int64_t y = work.top + std::int64_t{saturating_f32_to_i32(static_cast<float>(work_height) * 0.22f)};
  return {clamp_i32(x), clamp_i32(y)};
}

}  // namespace virtak
