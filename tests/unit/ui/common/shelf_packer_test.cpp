#include "ui/common/shelf_packer.h"

#include <gtest/gtest.h>

namespace virtak {
namespace {

TEST(ShelfPacker, FillsShelvesThenOpensNewOnes) {
  ShelfPacker packer(100, 30);
  struct Step {
    int width, height;
    std::optional<PackedAt> want;
  } steps[] = {
      {30, 10, PackedAt{0, 0}},   {30, 10, PackedAt{30, 0}},  // one shelf
      {50, 15, PackedAt{0, 10}},                              // too tall for it: a new one
      {40, 9, PackedAt{60, 0}},                               // the first shelf's rest
      {10, 10, PackedAt{50, 10}},                             // tall enough, not too tall
      {60, 4, PackedAt{0, 25}},                               // a low shelf of its own
      {50, 4, std::nullopt},                                  // no shelf has room
      {101, 1, std::nullopt},                                 // wider than the area
      {40, 5, PackedAt{60, 10}},                              // a taller shelf, when nothing else is left
  };
  for (const Step& s : steps) {
    const std::optional<PackedAt> at = packer.place(s.width, s.height);
    ASSERT_EQ(at.has_value(), s.want.has_value()) << s.width << "x" << s.height;
    if (!at) continue;
    EXPECT_EQ(at->x, s.want->x) << s.width << "x" << s.height;
    EXPECT_EQ(at->y, s.want->y) << s.width << "x" << s.height;
  }
}

}  // namespace
}  // namespace virtak
