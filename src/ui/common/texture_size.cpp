/*
 * Reads an OpenGL context's texture limits, chooses the size a picture takes as a texture under
 * them, and resamples RGBA pixels to that size. resample gets one list of weighted source pixels
 * per destination column and row from taps(). It applies the columns' lists along each row into
 * alpha-weighted floats, then the rows' lists down each column, and divides the colour by alpha at
 * the end.
 */
#include "ui/common/texture_size.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

namespace virtak {
namespace {

// Used when the context reports no positive GL_MAX_TEXTURE_SIZE.
constexpr int kCautiousMaxSize = 1024;

// Weights of the source pixels for each destination pixel along one axis.
using Taps = std::vector<std::vector<std::pair<std::uint32_t, float>>>;

// Each tap list's weights sum to 1. Shrinking 4 to 2: step 2, destination 0 covers [0,2) and gets
// source 0 and source 1 at 0.5 each. Growing 2 to 4: step 0.5, destination 1 has centre 0.25 and
// gets source 0 at 0.75 and source 1 at 0.25.
Taps taps(std::uint32_t from, std::uint32_t to) {
  Taps out(to);
  const double step = static_cast<double>(from) / to;
  for (std::uint32_t i = 0; i < to; ++i) {
    if (step >= 1.0) {
      // Shrinking: the average over the source span this pixel covers.
      const double lo = i * step, hi = (i + 1) * step;
      // Starts at the source pixel holding lo. Partly covered pixels at either end get their
      // covered fraction, divided by step.
      for (auto s = static_cast<std::uint32_t>(lo); s < from && s < hi; ++s) {
        const double w = std::min<double>(s + 1, hi) - std::max<double>(s, lo);
        if (w > 0) out[i].emplace_back(s, static_cast<float>(w / step));
      }
    } else {
      // Growing: between the two nearest source pixels.
      const double centre = std::clamp((i + 0.5) * step - 0.5, 0.0, static_cast<double>(from - 1));
      const auto s = static_cast<std::uint32_t>(centre);
      const double f = centre - s;
      out[i].emplace_back(s, static_cast<float>(1 - f));
      // No second tap when f is 0 or s is already the last source pixel.
      if (f > 0 && s + 1 < from) out[i].emplace_back(s + 1, static_cast<float>(f));
    }
  }
  return out;
}

}  // namespace

TextureLimits texture_limits(std::string_view gl_version, int max_texture_size) {
  int major = 0, minor = 0;
  const char* p = gl_version.data();
  const char* end = p + gl_version.size();
  // "4.5 (Core Profile)..." gives 4 and then 5. Text that does not start with a number followed by
  // '.' is taken as 1.1.
  auto [after_major, major_error] = std::from_chars(p, end, major);
  if (major_error == std::errc() && after_major < end && *after_major == '.') {
    std::from_chars(after_major + 1, end, minor);
  } else {
    major = 1;
    minor = 1;
  }
  TextureLimits limits;
  limits.power_of_two = major < 2;
  // Edge clamp needs 1.2 or any major above 1: 1.1 gets neither it nor sides of any size.
  limits.edge_clamp = major > 1 || minor >= 2;
  limits.max_size = max_texture_size > 0 ? max_texture_size : kCautiousMaxSize;
  // A context of powers of two is held to one for its largest side too.
  if (limits.power_of_two) limits.max_size = floor_power_of_two(limits.max_size);
  return limits;
}

// bit_floor gives, for example, 1000 to 512.
int floor_power_of_two(int n) { return n < 1 ? 0 : static_cast<int>(std::bit_floor(static_cast<unsigned>(n))); }

TextureSize texture_size_for(const TextureLimits& limits, std::uint32_t width, std::uint32_t height) {
  // An empty picture gets an empty texture size.
  if (width == 0 || height == 0) return {};
  const auto max_size = static_cast<std::uint32_t>(std::max(limits.max_size, 1));
  if (limits.power_of_two) {
    auto side = [&](std::uint32_t n) {
      std::uint32_t p = 1;
      while (p < n && p < max_size) p *= 2;
      return std::min(p, max_size);
    };
    return {side(width), side(height)};
  }
  if (width <= max_size && height <= max_size) return {width, height};
  // k scales the longer side to max_size. 4000 x 1000 under 2048 gives k = 0.512, so 2048 x 512.
  const double k = static_cast<double>(max_size) / std::max(width, height);
  auto scaled = [&](std::uint32_t n) {
    // At least 1, so 10000 x 1 under 1024 gives 1024 x 1, not 1024 x 0.
    return std::clamp<std::uint32_t>(static_cast<std::uint32_t>(std::lround(n * k)), 1, max_size);
  };
  return {scaled(width), scaled(height)};
}

RgbaImage resample(const RgbaImage& image, TextureSize size) {
  if (size.width == image.width && size.height == image.height) return image;
  RgbaImage out;
  out.width = size.width;
  out.height = size.height;
  // Without usable source pixels, the result is the requested size in transparent black.
  if (image.width == 0 || image.height == 0 || size.width == 0 || size.height == 0 ||
      image.pixels.size() < std::size_t{image.width} * image.height * 4) {
    out.pixels.assign(std::size_t{size.width} * size.height * 4, 0);
    return out;
  }
  // Rows first, into alpha-weighted floats, then columns.
  const Taps across = taps(image.width, size.width);
  const Taps down = taps(image.height, size.height);
  // Holds the first pass: target width by source height, four floats a pixel.
  std::vector<float> rows(std::size_t{size.width} * image.height * 4, 0.0f);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    const std::uint8_t* src = image.pixels.data() + std::size_t{y} * image.width * 4;
    float* dst = rows.data() + std::size_t{y} * size.width * 4;
    for (std::uint32_t x = 0; x < size.width; ++x) {
      for (const auto& [s, w] : across[x]) {
        const std::uint8_t* px = src + std::size_t{s} * 4;
        // Colour is summed times weight and alpha, so fully transparent pixels add no colour.
        const float a = w * px[3];
        dst[x * 4 + 0] += a * px[0];
        dst[x * 4 + 1] += a * px[1];
        dst[x * 4 + 2] += a * px[2];
        dst[x * 4 + 3] += a;
      }
    }
  }
  out.pixels.resize(std::size_t{size.width} * size.height * 4);
  for (std::uint32_t y = 0; y < size.height; ++y) {
    for (std::uint32_t x = 0; x < size.width; ++x) {
      float sum[4] = {0, 0, 0, 0};
      for (const auto& [s, w] : down[y]) {
        const float* px = rows.data() + (std::size_t{s} * size.width + x) * 4;
        for (int c = 0; c < 4; ++c) sum[c] += w * px[c];
      }
      std::uint8_t* px = out.pixels.data() + (std::size_t{y} * size.width + x) * 4;
      const float alpha = sum[3];
      for (int c = 0; c < 3; ++c) {
        // Dividing by the summed alpha turns the colour back to straight alpha; where alpha is 0
        // the colour is 0.
        px[c] = alpha > 0 ? static_cast<std::uint8_t>(std::clamp(std::lround(sum[c] / alpha), 0L, 255L)) : 0;
      }
      px[3] = static_cast<std::uint8_t>(std::clamp(std::lround(alpha), 0L, 255L));
    }
  }
  return out;
}

}  // namespace virtak
