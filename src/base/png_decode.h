#pragma once
// PNG bytes from the network into RGBA pixels. Palette images, grey levels
// below 8 bits and transparency chunks are expanded, 16-bit samples cut to
// 8 bits; only the first frame of an animated PNG is read.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/rgba_image.h"

namespace virtak {

// Pictures larger than this many bytes of RGBA are refused from their header,
// before anything is allocated for them.
inline constexpr std::uint64_t kMaxPngRgbaBytes = 32ull * 1024 * 1024;

// None for anything that is not a PNG within the size limit that decodes.
std::optional<RgbaImage> decode_png_rgba(std::string_view bytes);

// One line of 8-bit samples appended to `out` as RGBA.
void gray_to_rgba(std::span<const std::uint8_t> line, std::vector<std::uint8_t>& out);
void gray_alpha_to_rgba(std::span<const std::uint8_t> line, std::vector<std::uint8_t>& out);
void rgb_to_rgba(std::span<const std::uint8_t> line, std::vector<std::uint8_t>& out);

}  // namespace virtak
