#include "base/png_decode.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace virtak {
namespace {

// No single buffer of a picture within the size limit comes near this, 16-bit
// samples and filter bytes included; a deflate stream that inflates past its
// declared size would otherwise grow its buffer to gigabytes.
constexpr std::size_t kMaxDecodeAllocation = 2 * kMaxPngRgbaBytes + 32 * 1024 * 1024;

void* capped_malloc(std::size_t size) { return size > kMaxDecodeAllocation ? nullptr : std::malloc(size); }
void* capped_realloc(void* p, std::size_t size) {
  return size > kMaxDecodeAllocation ? nullptr : std::realloc(p, size);
}

}  // namespace
}  // namespace virtak

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_MALLOC(size) ::virtak::capped_malloc(size)
#define STBI_REALLOC(p, size) ::virtak::capped_realloc(p, size)
#define STBI_FREE(p) std::free(p)
#include <stb/stb_image.h>

namespace virtak {
namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t read_be32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The width and height the first chunk declares; none when the bytes do not
// begin like a PNG.
std::optional<std::pair<std::uint32_t, std::uint32_t>> declared_size(std::string_view bytes) {
  if (bytes.size() < 24) return std::nullopt;
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  if (std::memcmp(b, kSignature, sizeof kSignature) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) {
    return std::nullopt;
  }
  return std::pair{read_be32(b + 16), read_be32(b + 20)};
}

// The file without its empty image data chunks, or none when it has none.
// They carry nothing, and the decoder would copy an empty first one into a
// buffer it has not made yet (memcpy to null); that holds for one cut off
// after its type too, since an empty chunk is read before its checksum. The
// walk stops at the first chunk that runs past the end; the decoder refuses
// what follows.
std::optional<std::string> without_empty_data_chunks(std::string_view bytes) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  std::string out;
  bool dropped = false;
  std::size_t kept_from = 0;
  for (std::size_t at = sizeof kSignature; at + 8 <= bytes.size();) {
    const std::uint32_t length = read_be32(b + at);
    const std::string_view type = bytes.substr(at + 4, 4);
    if (type == "IEND") break;
    const std::uint64_t end = std::uint64_t{at} + 12 + length;
    if (length == 0 && type == "IDAT") {
      out.append(bytes.substr(kept_from, at - kept_from));
      kept_from = static_cast<std::size_t>(std::min<std::uint64_t>(end, bytes.size()));
      dropped = true;
    }
    if (end > bytes.size()) break;
    at = static_cast<std::size_t>(end);
  }
  if (!dropped) return std::nullopt;
  out.append(bytes.substr(kept_from));
  return out;
}

struct StbFree {
  void operator()(stbi_uc* p) const { stbi_image_free(p); }
};

}  // namespace

namespace {

// Widens `line`, `step` bytes a pixel, onto the end of `out`.
template <std::size_t step, class Pixel>
void widen(std::span<const std::uint8_t> line, std::vector<std::uint8_t>& out, Pixel pixel) {
  const std::size_t count = line.size() / step;
  std::size_t at = out.size();
  out.resize(at + count * 4);
  for (std::size_t i = 0; i < count; ++i, at += 4) pixel(&line[i * step], &out[at]);
}

}  // namespace

void gray_to_rgba(std::span<const std::uint8_t> line, std::vector<std::uint8_t>& out) {
  widen<1>(line, out, [](const std::uint8_t* s, std::uint8_t* d) { d[0] = d[1] = d[2] = s[0], d[3] = 255; });
}

void gray_alpha_to_rgba(std::span<const std::uint8_t> line, std::vector<std::uint8_t>& out) {
  widen<2>(line, out, [](const std::uint8_t* s, std::uint8_t* d) { d[0] = d[1] = d[2] = s[0], d[3] = s[1]; });
}

void rgb_to_rgba(std::span<const std::uint8_t> line, std::vector<std::uint8_t>& out) {
  widen<3>(line, out,
           [](const std::uint8_t* s, std::uint8_t* d) { d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255; });
}

std::optional<RgbaImage> decode_png_rgba(std::string_view bytes) {
  const auto size = declared_size(bytes);
  if (!size || std::uint64_t{size->first} * size->second * 4 > kMaxPngRgbaBytes) return std::nullopt;
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;

  const std::optional<std::string> cleaned = without_empty_data_chunks(bytes);
  const std::string_view input = cleaned ? std::string_view(*cleaned) : bytes;

  int width = 0, height = 0, channels = 0;
  // Asking for the file's own channels keeps grey and RGB lines apart for the
  // conversions below.
  std::unique_ptr<stbi_uc, StbFree> decoded(stbi_load_from_memory(
      reinterpret_cast<const stbi_uc*>(input.data()), static_cast<int>(input.size()), &width, &height, &channels, 0));
  if (!decoded || width <= 0 || height <= 0) return std::nullopt;
  if (static_cast<std::uint32_t>(width) != size->first || static_cast<std::uint32_t>(height) != size->second) {
    return std::nullopt;
  }

  const std::size_t w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
  const std::size_t line_bytes = w * static_cast<std::size_t>(channels);
  RgbaImage image;
  image.width = size->first;
  image.height = size->second;
  image.pixels.reserve(w * h * 4);
  for (std::size_t y = 0; y < h; ++y) {
    const std::span<const std::uint8_t> line(decoded.get() + y * line_bytes, line_bytes);
    switch (channels) {
      case 1:
        gray_to_rgba(line, image.pixels);
        break;
      case 2:
        gray_alpha_to_rgba(line, image.pixels);
        break;
      case 3:
        rgb_to_rgba(line, image.pixels);
        break;
      case 4:
        image.pixels.insert(image.pixels.end(), line.begin(), line.end());
        break;
      default:
        return std::nullopt;
    }
  }
  if (image.pixels.size() != w * h * 4) return std::nullopt;
  return image;
}

}  // namespace virtak
