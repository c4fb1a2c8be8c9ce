/*
 * Checks that search_palette stores the background premultiplied, translucent with the blur
 * backdrop and opaque without it, while the faint colour ignores the backdrop.
 */
#include "ui/search/search_palette.h"

#include <gtest/gtest.h>

namespace virtak {
namespace {

TEST(SearchPalette, BackgroundIsTheOpaqueColourAtTheBackdropAlpha) {
  struct Case {
    bool dark, blur;
    Rgba8 stored, straight;
  } cases[] = {
      {true, true, {24, 24, 25, 200}, {30, 30, 32, 200}},
      {true, false, {30, 30, 32, 255}, {30, 30, 32, 255}},
      {false, true, {207, 207, 207, 215}, {246, 246, 246, 215}},
      {false, false, {246, 246, 246, 255}, {246, 246, 246, 255}},
  };
  for (const Case& c : cases) {
    const SearchPalette p = search_palette(c.dark, c.blur);
    EXPECT_EQ(p.background, c.stored) << c.dark << c.blur;
    // 30 x 200 / 255 = 23.5 rounds to 24 and 32 gives 25; 246 at alpha 215 gives 207.
    EXPECT_EQ(premultiply(c.straight), c.stored) << c.dark << c.blur;
    EXPECT_EQ(p.dark, c.dark);
  }
  // Only the background depends on the backdrop.
  const SearchPalette a = search_palette(true, true), b = search_palette(true, false);
  EXPECT_EQ(a.faint, b.faint);
  EXPECT_EQ(a.faint, (Rgba8{22, 22, 22, 22}));
  EXPECT_EQ(search_palette(false, true).faint, (Rgba8{0, 0, 0, 26}));
}

}  // namespace
}  // namespace virtak
