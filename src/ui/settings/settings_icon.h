#pragma once
// The settings window's own icon, drawn by the program: a blue rounded square
// shading from #2491FB at the top to #0262E9 at the bottom, transparent
// outside its corners, with a white magnifying glass.
#include "base/rgba_image.h"

namespace virtak {

inline constexpr std::uint32_t kSettingsIconSize = 64;

// 64 x 64 straight-alpha RGBA (16384 bytes).
RgbaImage settings_icon_image();

}  // namespace virtak
