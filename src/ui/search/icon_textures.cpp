#include "ui/search/icon_textures.h"

namespace virtak {

std::optional<ImTextureID> IconTextures::get(const std::string& key, const std::string& source) {
  if (const TextureCache::Found t = textures_.find(key); t.state == TextureCache::State::Ready) return t.texture;
  // The store is locked only inside find().
  const IconStore::Found found = store_->find(key);
  if (found.state == IconStore::State::Ready) {
    if (const TextureCache::Found t = textures_.store(key, *found.image); t.state == TextureCache::State::Ready) {
      return t.texture;
    }
  }
  // A loader that is gone leaves the placeholder.
  if (found.state == IconStore::State::Absent && requested_.insert(key).second) {
    requests_.send(IconRequest{key, source});
  }
  return std::nullopt;
}

}  // namespace virtak
