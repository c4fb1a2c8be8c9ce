/*
 * Checks the caret, caret width and selection colours search_field_look gives for each theme.
 */
#include "ui/search/search_theme.h"

#include <gtest/gtest.h>

namespace virtak {
namespace {

TEST(SearchTheme, FieldLookByTheme) {
  const SearchFieldLook dark = search_field_look(true), light = search_field_look(false);
  EXPECT_EQ(dark.caret, (Rgba8{10, 95, 214, 255}));
  EXPECT_EQ(light.caret, (Rgba8{10, 132, 255, 255}));
  EXPECT_EQ(dark.caret_width, 2.0f);
  // 0.45 of every stored channel, halves rounded up (10 x 0.45 = 4.5 gives 5).
  EXPECT_EQ(dark.selection_fill, (Rgba8{5, 43, 96, 115}));
  // Same rule on the light caret: 132 x 0.45 = 59.4 gives 59, 255 x 0.45 = 114.75 gives 115.
  EXPECT_EQ(light.selection_fill, (Rgba8{5, 59, 115, 115}));
  EXPECT_EQ(dark.selection_stroke, (Rgba8{255, 255, 255, 255}));
  EXPECT_EQ(light.selection_stroke, (Rgba8{29, 29, 31, 255}));
}

}  // namespace
}  // namespace virtak
