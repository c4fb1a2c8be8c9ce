#pragma once
// Colours are stored premultiplied by their alpha; Dear ImGui blends straight
// alpha, so they are converted where they are handed to it.
#include <cstdint>

#include <imgui.h>

namespace virtak {

struct Rgba8 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

// Rounds to the nearest value; a channel above its alpha saturates at 255,
// and a fully transparent colour becomes transparent black.
Rgba8 unpremultiply(Rgba8 premultiplied);
Rgba8 premultiply(Rgba8 straight);

// The straight-alpha ImGui colour of a premultiplied one.
ImU32 to_imcolor(Rgba8 premultiplied);
inline ImU32 to_imcolor(int r, int g, int b, int a) {
  return to_imcolor(Rgba8{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
                          static_cast<std::uint8_t>(a)});
}

}  // namespace virtak
