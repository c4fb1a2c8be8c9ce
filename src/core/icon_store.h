#pragma once
// File icons shared between the icon loader thread, which asks the shell
// for them, and the search window, which turns them into textures. Several
// files may share one key (all PDF files, say), so each key is loaded once.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/channel.h"
#include "base/rgba_image.h"

namespace virtak {

struct IconRequest {
  std::string key;   // chosen by the search window
  std::string path;  // the file whose icon stands for the key
};

class IconStore {
 public:
  enum class State { Absent, Failed, Ready };
  struct Found {
    State state = State::Absent;
    std::shared_ptr<const RgbaImage> image;  // only when Ready
  };

  Found find(const std::string& key) const;
  // None records that loading failed.
  void put(const std::string& key, std::optional<RgbaImage> image);

 private:
  mutable std::mutex mu_;
  std::unordered_map<std::string, std::shared_ptr<const RgbaImage>> icons_;  // null: failed
};

using IconStorePtr = std::shared_ptr<IconStore>;
using LoadIcon = std::function<std::optional<RgbaImage>(const std::string& path)>;

// The loader thread's body: until every sender is gone, loads each requested
// key that has no image yet (a failed one is tried again), stores the result
// and asks for a repaint. The store is never locked while `load` runs.
void run_icon_loader(Receiver<IconRequest>& requests, IconStore& store, const LoadIcon& load,
                     const std::function<void()>& repaint);

// Turns a top-down 32-bit BGRA icon bitmap into straight RGBA in place.
// An icon whose alpha bytes are all 0 has no alpha channel: it takes its
// alpha from `mask` (same layout; opaque where the mask's first byte is 0),
// which is read only then.
void icon_bgra_to_rgba(std::vector<std::uint8_t>& pixels, const std::function<std::vector<std::uint8_t>()>& read_mask);

}  // namespace virtak
