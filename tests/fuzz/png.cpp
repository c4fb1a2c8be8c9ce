// PNG bytes from the network: a picture decoded has exactly its declared
// size in RGBA bytes, within the size limit.
#include "base/png_decode.h"
#include "fuzz_support.h"

namespace virtak::fuzz {

void one_input(std::string_view bytes) {
  const std::optional<RgbaImage> image = decode_png_rgba(bytes);
  if (!image) return;
  const std::uint64_t rgba = std::uint64_t{image->width} * image->height * 4;
  check(image->width > 0 && image->height > 0 && rgba <= kMaxPngRgbaBytes, "pictures within the limit");
  check(image->pixels.size() == rgba, "four bytes a pixel");
}

}  // namespace virtak::fuzz
