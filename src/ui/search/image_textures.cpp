#include "ui/search/image_textures.h"

namespace virtak {

TextureCache::Found texture_cache_get(TextureCache& textures, ImageLoader& loader, const std::string& key) {
  if (const TextureCache::Found found = textures.find(key); found.state != TextureCache::State::Absent) return found;
  ImageAnswer answer = loader.request_image(key);
  if (answer.state == ImageAnswer::State::NotReady) return {};

  if (textures.size() >= kImageTextureLimit) {
    // Every key dropped here may be asked for again, so the loader must fetch
    // it anew; answers the window never took go too, or they would pile up.
    for (const std::string& old : textures.keys()) loader.forget_image(old);
    loader.drop_untaken();
    textures.clear();
  }
  if (answer.state == ImageAnswer::State::Ready) {
    if (const TextureCache::Found made = textures.store(key, answer.image); made.state == TextureCache::State::Ready) {
      return made;
    }
    // The answer was handed out once; without a texture the key would stay
    // "loading" for ever, so it shows as failed instead.
  }
  textures.store_failed(key);
  return textures.find(key);
}

}  // namespace virtak
