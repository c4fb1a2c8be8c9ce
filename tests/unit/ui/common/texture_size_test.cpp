/*
 * Tests three steps of getting a picture onto the GPU. texture_limits reads the GL version string
 * and reported maximum. texture_size_for sizes an image for those limits, and resample scales its
 * pixels. In the version cases, below 2.0 and ES get power_of_two. Of those, 1.4.0 also gets
 * edge_clamp while 1.1.0 and ES do not. A maximum of 1000 under power_of_two falls to 512, and an
 * empty version with maximum 0 gives 1024.
 */
#include "ui/common/texture_size.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace virtak {
namespace {

TEST(TextureLimits, FromTheContextsVersionAndMaximum) {
  struct Case {
    const char* version;
    int max_size;
    // In field order: max_size, power_of_two, edge_clamp.
    TextureLimits want;
  } cases[] = {
      {"4.5 (Core Profile) Mesa 22.3.6", 16384, {16384, false, true}},
      {"2.1 Mesa 22.3.6", 8192, {8192, false, true}},
      {"1.4.0 - Build 8.15.10.2900", 4096, {4096, true, true}},
      {"1.1.0", 1024, {1024, true, false}},  // Windows' own renderer
      {"1.1.0", 1000, {512, true, false}},
      {"", 0, {1024, true, false}},
      {"OpenGL ES 3.2", 4096, {4096, true, false}},
  };
  for (const Case& c : cases) {
    const TextureLimits got = texture_limits(c.version, c.max_size);
    EXPECT_EQ(got.max_size, c.want.max_size) << c.version;
    EXPECT_EQ(got.power_of_two, c.want.power_of_two) << c.version;
    EXPECT_EQ(got.edge_clamp, c.want.edge_clamp) << c.version;
  }
}

// Every texture a context below OpenGL 2.0 is given: the 48 x 48 icons, the
// preview's maps, and anything larger than it takes.
TEST(TextureSize, WhatEachContextTakes) {
  // The limits the "1.1.0" case yields at a maximum of 1024.
  constexpr TextureLimits gl11{1024, true, false};
  constexpr TextureLimits gpu{16384, false, true};
  constexpr TextureLimits small{1024, false, true};
  struct Case {
    TextureLimits limits;
    std::uint32_t width, height;
    // With gl11, 48 rounds up to 64 and 640 x 360 to 1024 x 512. For 1500 x 700 the width is
    // capped at 1024 and the height rounds up to 1024. Under gpu, 20000 x 10000 scales by
    // 16384/20000 to 16384 x 8192. Under small, 700·1024/1500 ≈ 477.9 gives 478, and 3000 x 1
    // keeps a height of 1. A zero side gives 0 x 0.
    TextureSize want;
  } cases[] = {
      {gl11, 48, 48, {64, 64}},        {gl11, 32, 32, {32, 32}},    {gl11, 640, 360, {1024, 512}},
      {gl11, 1500, 700, {1024, 1024}}, {gl11, 1, 1, {1, 1}},        {gl11, 0, 5, {0, 0}},
      {gpu, 48, 48, {48, 48}},         {gpu, 640, 360, {640, 360}}, {gpu, 20000, 10000, {16384, 8192}},
      {small, 1500, 700, {1024, 478}}, {small, 3000, 1, {1024, 1}},
  };
  for (const Case& c : cases) {
    const TextureSize got = texture_size_for(c.limits, c.width, c.height);
    EXPECT_EQ(got.width, c.want.width) << c.width << "x" << c.height << " on " << c.limits.max_size;
    EXPECT_EQ(got.height, c.want.height) << c.width << "x" << c.height << " on " << c.limits.max_size;
  }
}

// Pixels are RGBA bytes, four per pixel, row by row.
RgbaImage image(std::uint32_t w, std::uint32_t h, std::vector<std::uint8_t> pixels) {
  return {std::move(pixels), w, h};
}

TEST(TextureSize, ResampledPictures) {
  struct Case {
    const char* what;
    RgbaImage from;
    TextureSize to;
    // Transparent case: the zero-alpha blue adds nothing to the colour, and alpha averages
    // (255+0)/2 = 127.5, giving 128.
    std::vector<std::uint8_t> want;
  } cases[] = {
      {"one colour grows as it is",
       image(1, 1, {10, 20, 30, 255}),
       {2, 2},
       {10, 20, 30, 255, 10, 20, 30, 255, 10, 20, 30, 255, 10, 20, 30, 255}},
      {"shrinking averages",
       image(2, 2, {0, 0, 0, 255, 100, 100, 100, 255, 200, 200, 200, 255, 100, 100, 100, 255}),
       {1, 1},
       {100, 100, 100, 255}},
      {"a transparent pixel's colour stays out", image(2, 1, {255, 0, 0, 255, 0, 0, 255, 0}), {1, 1}, {255, 0, 0, 128}},
      {"growing blends neighbours",
       image(2, 1, {0, 0, 0, 255, 200, 200, 200, 255}),
       {4, 1},
       {0, 0, 0, 255, 50, 50, 50, 255, 150, 150, 150, 255, 200, 200, 200, 255}},
  };
  for (const Case& c : cases) {
    const RgbaImage got = resample(c.from, c.to);
    EXPECT_EQ(got.width, c.to.width) << c.what;
    EXPECT_EQ(got.height, c.to.height) << c.what;
    EXPECT_EQ(got.pixels, c.want) << c.what;
  }
}

}  // namespace
}  // namespace virtak
