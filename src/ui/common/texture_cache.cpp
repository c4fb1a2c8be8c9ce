/*
 * Keeps each key's texture handle, or the mark that its picture failed, over the graphics calls in
 * ops_. Ready textures that store or store_failed replace, and every one clear drops, are not
 * released at once but queued in retired_. Only release_retired hands them to ops_.release;
 * release_all clears first, then releases.
 */
#include "ui/common/texture_cache.h"

namespace virtak {

TextureCache::Found TextureCache::find(const std::string& key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? Found{} : it->second;
}

TextureCache::Found TextureCache::store(const std::string& key, const RgbaImage& image) {
  const ImTextureID texture = ops_.create(image);
  // A failed create leaves the map alone, so any earlier Ready entry under this key is kept as it
  // was.
  if (texture == ImTextureID{}) return {};
  Found& slot = entries_[key];
  // The displaced texture is retired, not released, because the frame being built may still draw
  // it.
  if (slot.state == State::Ready) retired_.push_back(slot.texture);
  slot = Found{State::Ready, texture};
  return slot;
}

void TextureCache::store_failed(const std::string& key) {
  Found& slot = entries_[key];
  if (slot.state == State::Ready) retired_.push_back(slot.texture);
  slot = Found{State::Failed, {}};
}

std::vector<std::string> TextureCache::keys() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& [key, found] : entries_) out.push_back(key);
  return out;
}

void TextureCache::clear() {
  for (const auto& [key, found] : entries_) {
    if (found.state == State::Ready) retired_.push_back(found.texture);
  }
  entries_.clear();
}

void TextureCache::release_retired() {
  for (ImTextureID t : retired_) ops_.release(t);
  retired_.clear();
}

void TextureCache::release_all() {
  clear();
  release_retired();
}

}  // namespace virtak
