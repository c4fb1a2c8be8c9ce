/*
 * Converts 8-bit colours between premultiplied and straight alpha with rounded integer scaling,
 * and hands the straight form to ImGui.
 */
#include "ui/common/premultiplied.h"

namespace virtak {
namespace {

std::uint8_t scale(unsigned v, unsigned num, unsigned den) {
  // Adding den/2 rounds half up; e.g. v 128, num 255, den 128 gives (32640 + 64) / 128 = 255.
  unsigned r = (v * num + den / 2) / den;
  return static_cast<std::uint8_t>(r > 255 ? 255 : r);
}

}  // namespace

Rgba8 unpremultiply(Rgba8 c) {
  if (c.a == 0) return {};
  return {scale(c.r, 255, c.a), scale(c.g, 255, c.a), scale(c.b, 255, c.a), c.a};
}

Rgba8 premultiply(Rgba8 c) { return {scale(c.r, c.a, 255), scale(c.g, c.a, 255), scale(c.b, c.a, 255), c.a}; }

ImU32 to_imcolor(Rgba8 premultiplied) {
  Rgba8 s = unpremultiply(premultiplied);
  return IM_COL32(s.r, s.g, s.b, s.a);
}

}  // namespace virtak
