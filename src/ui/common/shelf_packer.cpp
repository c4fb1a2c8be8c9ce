#include "ui/common/shelf_packer.h"

namespace virtak {

std::optional<PackedAt> ShelfPacker::place(int width, int height) {
  if (width <= 0 || height <= 0 || width > width_) return std::nullopt;
  // A shelf much taller than the rectangle would waste its height; one of
  // up to a third more is taken while a new shelf can still be opened.
  Shelf* loose = nullptr;
  for (Shelf& s : shelves_) {
    if (s.height < height || width_ - s.used < width) continue;
    if (s.height * 3 <= height * 4) {
      PackedAt at{s.used, s.y};
      s.used += width;
      return at;
    }
    if (loose == nullptr) loose = &s;
  }
  if (height_ - bottom_ >= height) {
    shelves_.push_back({bottom_, height, width});
    PackedAt at{0, bottom_};
    bottom_ += height;
    return at;
  }
  if (loose != nullptr) {
    PackedAt at{loose->used, loose->y};
    loose->used += width;
    return at;
  }
  return std::nullopt;
}

}  // namespace virtak
