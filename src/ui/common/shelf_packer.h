#pragma once
// Places rectangles one at a time, as they come, in a fixed area: rows
// ("shelves") as tall as the first rectangle that opened them, filled left
// to right, each new rectangle going to the lowest shelf it fits without
// wasting much height.
#include <optional>
#include <vector>

namespace virtak {

struct PackedAt {
  int x = 0, y = 0;
};

class ShelfPacker {
 public:
  ShelfPacker() = default;
  ShelfPacker(int width, int height) : width_(width), height_(height) {}

  // Where a width x height rectangle goes; none when the area has no room
  // for it (nor for anything larger).
  std::optional<PackedAt> place(int width, int height);

 private:
  struct Shelf {
    int y, height, used;
  };
  int width_ = 0, height_ = 0;
  int bottom_ = 0;  // top of the space below the last shelf
  std::vector<Shelf> shelves_;
};

}  // namespace virtak
