/*
 * Keeps loaded icons by key behind one mutex, a null entry marking a load that failed, and drains
 * icon requests into the store, asking for a repaint after each.
 */
#include "core/icon_store.h"

#include <utility>

namespace virtak {

IconStore::Found IconStore::find(const std::string& key) const {
  std::lock_guard lock(mu_);
  auto it = icons_.find(key);
  if (it == icons_.end()) return {};
  // A stored null means a load was tried and failed, which callers can tell apart from a key never
  // seen.
  if (!it->second) return {State::Failed, nullptr};
  return {State::Ready, it->second};
}

void IconStore::put(const std::string& key, std::optional<RgbaImage> image) {
  std::shared_ptr<const RgbaImage> shared;
  // The image is moved into shared storage before locking, so the lock covers only the map write;
  // put replaces any earlier entry, a failure included.
  if (image) shared = std::make_shared<const RgbaImage>(std::move(*image));
  std::lock_guard lock(mu_);
  icons_[key] = std::move(shared);
}

void run_icon_loader(Receiver<IconRequest>& requests, IconStore& store, const LoadIcon& load,
                     const std::function<void()>& repaint) {
  while (std::optional<IconRequest> request = requests.recv()) {
    // Ready keys are skipped so repeated requests cost nothing, while a Failed key is loaded
    // again.
    if (store.find(request->key).state == IconStore::State::Ready) continue;
    store.put(request->key, load(request->path));
    repaint();
  }
}

void icon_bgra_to_rgba(std::vector<std::uint8_t>& pixels, const std::function<std::vector<std::uint8_t>()>& read_mask) {
  // Only whole four-byte pixels are touched.
  const std::size_t bytes = pixels.size() - pixels.size() % 4;
  bool any_alpha = false;
  for (std::size_t i = 3; i < bytes; i += 4) {
    if (pixels[i] != 0) {
      any_alpha = true;
      break;
    }
  }
  // With no alpha anywhere, a pixel is opaque where the first mask byte at its offset is 0 and
  // transparent otherwise; pixels beyond a short mask are transparent.
  if (!any_alpha) {
    const std::vector<std::uint8_t> mask = read_mask();
    for (std::size_t i = 0; i < bytes; i += 4) {
      const bool opaque = i < mask.size() && mask[i] == 0;
      pixels[i + 3] = opaque ? 255 : 0;
    }
  }
  // Swapping bytes 0 and 2 of each pixel turns BGRA into RGBA.
  for (std::size_t i = 0; i < bytes; i += 4) std::swap(pixels[i], pixels[i + 2]);
}

}  // namespace virtak
