#pragma once
// File icons for the result list and the preview: textures made from what
// the icon loader thread left in the store, each key asked of the loader
// once. Nothing is ever dropped; the textures go with the window.
#include <optional>
#include <string>
#include <unordered_set>

#include <imgui.h>

#include "base/channel.h"
#include "core/icon_store.h"
#include "ui/common/texture_cache.h"

namespace virtak {

class IconTextures {
 public:
  IconTextures(IconStorePtr store, Sender<IconRequest> requests, TextureOps ops)
      : store_(std::move(store)), requests_(std::move(requests)), textures_(std::move(ops)) {}

  // The icon under `key`, whose picture comes from the file `source`; none
  // while it is loading (the first call asks the loader) or when it failed.
  std::optional<ImTextureID> get(const std::string& key, const std::string& source);
  void release_all() { textures_.release_all(); }

 private:
  IconStorePtr store_;
  Sender<IconRequest> requests_;
  std::unordered_set<std::string> requested_;
  TextureCache textures_;
};

}  // namespace virtak
