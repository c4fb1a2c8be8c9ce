/*
 * Renders the settings icon into an RGBA buffer by taking 4 x 4 samples in each pixel. Each sample
 * inside the rounded square counts as a hit and takes either white ink (on the lens ring or the
 * handle) or the top-to-bottom blue gradient. A pixel's colour is the average of its hits only,
 * and its alpha is the share of samples that hit. Pixels with no hit keep all four bytes zero and
 * stay fully transparent.
 */
#include "ui/settings/settings_icon.h"

#include <algorithm>
#include <cmath>

namespace virtak {
namespace {

constexpr float kTop[3] = {0x24, 0x91, 0xFB};
constexpr float kBottom[3] = {0x02, 0x62, 0xE9};

// Signed distance to a rounded square centred on the origin.
float rounded_square(float x, float y, float half, float radius) {
  // Negative inside the square, zero on its edge; at the centre with half 0.46 and radius 0.23, qx
  // = qy = -0.23, giving 0 + (-0.23) - 0.23 = -0.46.
  const float qx = std::fabs(x) - (half - radius), qy = std::fabs(y) - (half - radius);
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

float segment(float x, float y, float ax, float ay, float bx, float by) {
  const float vx = bx - ax, vy = by - ay;
  // t is the point's projection onto AB clamped to 0..1, so the distance is to the nearest point
  // of the segment, an end included.
  const float t = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
  return std::hypot(x - ax - vx * t, y - ay - vy * t);
}

}  // namespace

RgbaImage settings_icon_image() {
  constexpr std::uint32_t n = kSettingsIconSize;
  constexpr int kSub = 4;  // samples per pixel and axis, for smooth edges
  RgbaImage image;
  image.width = image.height = n;
  image.pixels.assign(std::size_t{n} * n * 4, 0);
  // The same figure as the sidebar's painted icon, in a unit square centred on 0.
  const float lens = -0.06f, handle_from = lens + 0.2f * 0.70710677f, handle_to = handle_from + 0.17f;
  for (std::uint32_t py = 0; py < n; ++py) {
    for (std::uint32_t px = 0; px < n; ++px) {
      float acc[3] = {0, 0, 0};
      int hits = 0;
      for (int sy = 0; sy < kSub; ++sy) {
        for (int sx = 0; sx < kSub; ++sx) {
          // Sample centres mapped into -0.5..0.5; with n = 64, px = 0, sx = 0 this is 0.125 / 64 -
          // 0.5, about -0.498.
          const float x = (static_cast<float>(px) + (sx + 0.5f) / kSub) / n - 0.5f;
          const float y = (static_cast<float>(py) + (sy + 0.5f) / kSub) / n - 0.5f;
          if (rounded_square(x, y, 0.46f, 0.23f) > 0) continue;
          ++hits;
          // Ink is a ring 0.075 wide around the lens circle of radius 0.2, or within 0.05 of the
          // handle, which starts on the circle at 45 degrees down-right.
          const bool ink = std::fabs(std::hypot(x - lens, y - lens) - 0.2f) <= 0.0375f ||
                           segment(x, y, handle_from, handle_from, handle_to, handle_to) <= 0.05f;
          // t runs from 0 at the square's top edge (y = -0.46) to 1 at its bottom edge (y = 0.46).
          const float t = std::clamp((y + 0.46f) / 0.92f, 0.0f, 1.0f);
          for (int i = 0; i < 3; ++i) acc[i] += ink ? 255.0f : kTop[i] + (kBottom[i] - kTop[i]) * t;
        }
      }
      if (hits == 0) continue;
      std::uint8_t* out = &image.pixels[(std::size_t{py} * n + px) * 4];
      for (int i = 0; i < 3; ++i) out[i] = static_cast<std::uint8_t>(std::lround(acc[i] / hits));
      // With 8 of 16 samples inside, alpha is lround(127.5) = 128, while the colour channels were
      // averaged over the 8 hits alone.
      out[3] = static_cast<std::uint8_t>(std::lround(255.0f * hits / (kSub * kSub)));
    }
  }
  return image;
}

}  // namespace virtak
