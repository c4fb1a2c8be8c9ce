/*
 * Creates, updates and deletes OpenGL 2D textures that ImGui draws as images, using OpenGL 1.1
 * calls plus the clamp-to-edge constant. Each function that binds a texture puts the previously
 * bound 2D texture back afterwards, so the caller's binding is left as it was. Texture names
 * travel as ImTextureID by casting through uintptr_t.
 */
#include "ui/common/gl_texture_win.h"

#include <windows.h>

#include <GL/gl.h>

#include <cstdint>
#include <vector>

#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F  // OpenGL 1.2; Windows' header stops at 1.1
#endif

namespace virtak {

TextureLimits current_texture_limits() {
  GLint max_size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return texture_limits(version != nullptr ? version : "", max_size);
}

ImTextureID create_rgba_texture(const RgbaImage& original) {
  // Rejects empty images and pixel buffers shorter than width × height × 4 bytes; a 3×2 image
  // needs 24 bytes.
  if (original.width == 0 || original.height == 0 ||
      original.pixels.size() < static_cast<std::size_t>(original.width) * original.height * 4) {
    return ImTextureID{};
  }
  const TextureLimits limits = current_texture_limits();
  const TextureSize size = texture_size_for(limits, original.width, original.height);
  RgbaImage resized;
  // `resized` stays empty when the size already fits, and its empty pixel vector then selects the
  // original below.
  if (size.width != original.width || size.height != original.height) resized = resample(original, size);
  const RgbaImage& image = resized.pixels.empty() ? original : resized;
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  if (texture == 0) return ImTextureID{};
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // With linear filtering, GL_CLAMP blends in the border colour at the edges, so clamp-to-edge is
  // used whenever the context supports it.
  const GLint edge = limits.edge_clamp ? GL_CLAMP_TO_EDGE : GL_CLAMP;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, edge);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, edge);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);  // rows of 4-byte pixels never need padding
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(image.width), static_cast<GLsizei>(image.height), 0,
               GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture));
}

void delete_texture(ImTextureID texture) {
  if (texture == ImTextureID{}) return;
  // Undoes the cast that create_rgba_texture made.
  GLuint name = static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(texture));
  glDeleteTextures(1, &name);
}

void update_alpha_texture(ImTextureID texture, const unsigned char* alpha, int stride, const PixelRect& rect) {
  if (texture == ImTextureID{} || alpha == nullptr || rect.width <= 0 || rect.height <= 0) return;
  // Source rows are read `stride` bytes apart but written packed, rect.width pixels per row, which
  // is the layout glyTexSubImage2D reads with the default row length.
  std::vector<std::uint32_t> rgba(static_cast<std::size_t>(rect.width) * rect.height);
  for (int y = 0; y < rect.height; ++y) {
    const unsigned char* from = alpha + static_cast<std::size_t>(rect.y + y) * stride + rect.x;
    for (int x = 0; x < rect.width; ++x)
      rgba[static_cast<std::size_t>(y) * rect.width + x] = IM_COL32(255, 255, 255, from[x]);
  }
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(texture)));
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
}

}  // namespace virtak
