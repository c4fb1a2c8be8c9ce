#pragma once
// OpenGL textures for ImGui images; only on the user-interface thread, with
// the window's OpenGL context current (inside a frame or in on_exit).
#include <imgui.h>

#include "base/rgba_image.h"
#include "ui/common/texture_size.h"

namespace virtak {

// What the current OpenGL context takes.
TextureLimits current_texture_limits();

// A texture from straight-alpha RGBA, linear filtering, edges clamped, no
// mipmaps: of the image's own size where the context takes it, else the
// image resampled to a size it does (texture_size_for), drawn over the same
// rectangle all the same. Null for an empty image or when OpenGL gives no
// texture.
ImTextureID create_rgba_texture(const RgbaImage& image);
void delete_texture(ImTextureID texture);

// Copies `rect` of an alpha-only picture `stride` pixels wide into the same
// place of an RGBA texture as white with that alpha (ImGui's font texture).
void update_alpha_texture(ImTextureID texture, const unsigned char* alpha, int stride, const PixelRect& rect);

}  // namespace virtak
