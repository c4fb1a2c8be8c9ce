#pragma once
// A decoded picture: 4 bytes per pixel in the order red, green, blue, alpha
// (straight alpha), rows top to bottom without padding.
#include <cstdint>
#include <vector>

namespace virtak {

struct RgbaImage {
  std::vector<std::uint8_t> pixels;  // width x height x 4 bytes
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

}  // namespace virtak
