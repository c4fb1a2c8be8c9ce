#pragma once
// What sizes of texture an OpenGL context takes, and pictures made to fit.
// Contexts before OpenGL 2.0 take only powers of two on each side (Windows'
// own OpenGL 1.1 renderer, used under remote desktop or in a virtual
// machine without a graphics driver, also stops at 1,024 pixels), and every
// context has its GL_MAX_TEXTURE_SIZE; a texture past either is refused and
// whatever uses it draws nothing.
#include <cstdint>
#include <string_view>

#include "base/rgba_image.h"

namespace virtak {

struct TextureLimits {
  int max_size = 1024;       // GL_MAX_TEXTURE_SIZE, pixels on a side
  bool power_of_two = true;  // each side must be a power of two
  bool edge_clamp = false;   // GL_CLAMP_TO_EDGE exists (OpenGL 1.2)
};

// The limits of a context from its GL_VERSION text ("4.5 (Core Profile)
// Mesa 22.3.6", "1.1.0") and the GL_MAX_TEXTURE_SIZE it reports. What cannot
// be read is taken at its most cautious: OpenGL 1.1 at 1,024 pixels.
TextureLimits texture_limits(std::string_view gl_version, int max_texture_size);

// The largest power of two not above `n`; 0 below 1.
int floor_power_of_two(int n);

struct TextureSize {
  std::uint32_t width = 0, height = 0;
};

// A rectangle of a texture's pixels.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// The size a picture of width x height becomes as a texture: its own when
// the context takes it; else, on a context of powers of two, each side
// rounded up to one (down to max_size at most), as the picture fills the
// whole texture whatever its proportions; else scaled down to max_size
// keeping its proportions. 0 x 0 stays 0 x 0.
TextureSize texture_size_for(const TextureLimits& limits, std::uint32_t width, std::uint32_t height);

// The picture resampled to `size` (area-averaged where it shrinks, bilinear
// where it grows; colours weighted by alpha, so the colour of transparent
// pixels never bleeds into the edge). The picture itself when the sizes agree.
RgbaImage resample(const RgbaImage& image, TextureSize size);

}  // namespace virtak
