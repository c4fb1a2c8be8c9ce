#pragma once
// Small PNG files made by hand for the decoder's tests: uncompressed deflate
// blocks, real checksums, any colour type, bit depth and interlacing.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace virtak::test {

struct PngPicture {
  std::uint32_t width = 0, height = 0;
  std::uint8_t depth = 8;   // bits per sample
  std::uint8_t colour = 2;  // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
  bool interlaced = false;  // Adam7
  // Row by row, each pixel's samples at `depth` bits (one index for palette).
  std::vector<std::vector<std::uint16_t>> pixels;
  std::string palette;       // PLTE data, when not empty
  std::string transparency;  // tRNS data, when not empty
};

// The filtered image data (filter 0 on every line, pass by pass when
// interlaced), before compression.
std::string png_scanlines(const PngPicture& picture);

// A whole file from its header fields and filtered image data, with further
// chunks (type, data) right after and right before the image data chunk.
using PngChunks = std::vector<std::pair<std::string, std::string>>;
std::string png_file(const PngPicture& header, std::string_view scanlines, const PngChunks& after_data = {},
                     const PngChunks& before_data = {});
inline std::string png_file(const PngPicture& picture) { return png_file(picture, png_scanlines(picture)); }

// An opaque 8-bit RGB picture of one colour.
std::string solid_png(std::uint32_t width, std::uint32_t height, std::uint8_t r, std::uint8_t g, std::uint8_t b);

}  // namespace virtak::test
