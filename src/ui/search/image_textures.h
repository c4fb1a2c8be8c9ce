#pragma once
// Textures of network pictures (the preview's maps), made on the
// user-interface thread from what the image loader finished. A key that
// failed keeps its failure mark, and is not fetched again, until the cache
// empties itself; emptying the whole cache when it is full is its only
// eviction.
#include <cstddef>
#include <string>

#include "ui/common/texture_cache.h"
#include "ui/search/image_loader.h"

namespace virtak {

// The cache is emptied before it would hold more than this.
inline constexpr std::size_t kImageTextureLimit = 401;

// The texture under `key`, its failure mark, or Absent while the loader is
// still at it (the first call asks the loader; its answer brings a repaint).
TextureCache::Found texture_cache_get(TextureCache& textures, ImageLoader& loader, const std::string& key);

}  // namespace virtak
