/*
 * Tests the 8-bit conversions between premultiplied and straight alpha, and the packing into an
 * ImGui colour.
 */
#include "ui/common/premultiplied.h"

#include <gtest/gtest.h>

namespace virtak {
namespace {

TEST(Premultiplied, StoredColoursSurviveTheRoundTripThroughStraightAlpha) {
  // What ImGui draws over a cleared surface is the straight colour
  // premultiplied again; it must give back exactly the stored values.
  for (unsigned a = 1; a <= 255; ++a) {
    // v stops at a because a premultiplied channel cannot exceed alpha; alpha 0 is left out
    // because unpremultiply zeroes it.
    for (unsigned v = 0; v <= a; ++v) {
      Rgba8 stored{static_cast<std::uint8_t>(v), 0, static_cast<std::uint8_t>(a - v), static_cast<std::uint8_t>(a)};
      ASSERT_EQ(premultiply(unpremultiply(stored)), stored) << v << "/" << a;
    }
  }
}

TEST(Premultiplied, Conversions) {
  // 30·200/255 ≈ 23.5 becomes 24, and 32·200/255 ≈ 25.1 becomes 25: rounded to nearest.
  EXPECT_EQ(premultiply({30, 30, 32, 200}), (Rgba8{24, 24, 25, 200}));
  EXPECT_EQ(premultiply({246, 246, 246, 215}), (Rgba8{207, 207, 207, 215}));
  EXPECT_EQ(unpremultiply({22, 22, 22, 22}), (Rgba8{255, 255, 255, 22}));
  EXPECT_EQ(unpremultiply({0, 0, 0, 26}), (Rgba8{0, 0, 0, 26}));
  // With zero alpha the colour is dropped and all four channels come back zero.
  EXPECT_EQ(unpremultiply({9, 9, 9, 0}), (Rgba8{}));
  // 10·255/100 = 25.5 rounds up to 26; a full channel at alpha 100 gives 255.
  EXPECT_EQ(unpremultiply({200, 10, 0, 100}), (Rgba8{255, 26, 0, 100}));
  EXPECT_EQ(unpremultiply({10, 95, 214, 255}), (Rgba8{10, 95, 214, 255}));
}

TEST(Premultiplied, ImColorIsStraightInImGuiByteOrder) {
  // Takes premultiplied components and yields straight ones: 24·255/200 ≈ 30.6 gives 31.
  EXPECT_EQ(to_imcolor(24, 24, 25, 200), IM_COL32(31, 31, 32, 200));
  EXPECT_EQ(to_imcolor(10, 20, 30, 255), IM_COL32(10, 20, 30, 255));
  EXPECT_EQ(to_imcolor(0, 0, 0, 0), IM_COL32(0, 0, 0, 0));
}

}  // namespace
}  // namespace virtak
