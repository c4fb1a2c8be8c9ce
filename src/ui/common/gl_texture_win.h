#pragma once
// OpenGL textures for ImGui images; only on the user-interface thread, with
// the window's OpenGL context current (inside a frame or in on_exit).
#include <imgui.h>

#include "base/rgba_image.h"

namespace virtak {

// A texture of the image's own size from straight-alpha RGBA, linear
// filtering, edges clamped, no mipmaps. Null for an empty image or when
// OpenGL gives no texture.
ImTextureID create_rgba_texture(const RgbaImage& image);
void delete_texture(ImTextureID texture);

}  // namespace virtak
