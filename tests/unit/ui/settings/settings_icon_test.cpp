#include "ui/settings/settings_icon.h"

#include <gtest/gtest.h>

namespace virtak {
namespace {

struct Pixel {
  int r, g, b, a;
};

Pixel at(const RgbaImage& image, int x, int y) {
  const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

TEST(SettingsIcon, BlueRoundedSquareWithAWhiteGlass) {
  const RgbaImage icon = settings_icon_image();
  ASSERT_EQ(icon.width, 64u);
  ASSERT_EQ(icon.height, 64u);
  ASSERT_EQ(icon.pixels.size(), 16384u);
  // Transparent outside the rounded corners.
  for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}, {2, 2}}) EXPECT_EQ(at(icon, x, y).a, 0) << x;
  // Opaque blue along the edges, lighter at the top than at the bottom.
  const Pixel top = at(icon, 32, 4), bottom = at(icon, 32, 59);
  EXPECT_EQ(top.a, 255);
  EXPECT_EQ(bottom.a, 255);
  EXPECT_NEAR(top.r, 0x24, 12);
  EXPECT_NEAR(top.b, 0xFB, 6);
  EXPECT_NEAR(bottom.r, 0x02, 12);
  EXPECT_NEAR(bottom.g, 0x62, 12);
  EXPECT_GT(top.g, bottom.g);
  // The lens ring is white: its top sits on the vertical through its centre.
  const Pixel ring = at(icon, 28, 15);
  EXPECT_GE(ring.r, 200);
  EXPECT_GE(ring.g, 200);
  // Inside the lens the tile shows through.
  EXPECT_LT(at(icon, 28, 28).r, 120);
}

}  // namespace
}  // namespace virtak
