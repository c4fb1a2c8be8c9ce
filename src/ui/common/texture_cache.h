#pragma once
// Textures made on the user-interface thread from pictures that other
// threads decoded, kept by key. A key may instead hold the mark that its
// picture failed, so that nobody asks for it again. Textures dropped by
// clear() are released one frame late: the draw data of the frame being
// built may still point at them.
#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <imgui.h>

#include "base/rgba_image.h"

namespace virtak {

// The graphics calls behind the cache; OpenGL in the windows, fakes in tests.
struct TextureOps {
  // A null texture when none could be made.
  std::function<ImTextureID(const RgbaImage&)> create;
  std::function<void(ImTextureID)> release;
};

class TextureCache {
 public:
  enum class State { Absent, Ready, Failed };
  struct Found {
    State state = State::Absent;
    ImTextureID texture{};  // only when Ready
  };

  explicit TextureCache(TextureOps ops) : ops_(std::move(ops)) {}
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  Found find(const std::string& key) const;
  // Makes the texture and keeps it under `key`. Absent, with nothing kept,
  // when no texture could be made, so a later call may try again.
  Found store(const std::string& key, const RgbaImage& image);
  void store_failed(const std::string& key);

  std::size_t size() const { return entries_.size(); }
  std::vector<std::string> keys() const;

  // Forgets every entry; their textures go at the next release_retired().
  void clear();
  // At the start of a frame, before anything is drawn.
  void release_retired();
  // When the window goes, with its graphics context still current.
  void release_all();

 private:
  TextureOps ops_;
  std::unordered_map<std::string, Found> entries_;
  std::vector<ImTextureID> retired_;
};

}  // namespace virtak
