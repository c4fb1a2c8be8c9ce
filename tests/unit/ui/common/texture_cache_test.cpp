/*
 * Tests TextureCache against a fake GPU that is handed a create callback and a release callback. A
 * create returning the null ImTextureID means failure, and such a key stays Absent so it can be
 * tried again. store_failed records a Failed entry that counts in size. clear empties the cache
 * but holds its textures until release_retired, while release_all frees live ones at once.
 */
#include "ui/common/texture_cache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace virtak {
namespace {

// Hands out textures 1, 2, 3, ... and records what was released.
struct FakeGpu {
  // Starts at 1, so a made texture is never the null id that signals failure.
  std::uintptr_t next = 1;
  bool fail = false;
  std::vector<std::uintptr_t> released;
  // Both callbacks capture this, so the FakeGpu must outlive the cache.
  TextureOps ops() {
    return {[this](const RgbaImage&) { return fail ? ImTextureID{} : reinterpret_cast<ImTextureID>(next++); },
            [this](ImTextureID t) { released.push_back(reinterpret_cast<std::uintptr_t>(t)); }};
  }
};

// A single RGBA pixel; its contents do not matter here.
RgbaImage pixel() { return RgbaImage{{1, 2, 3, 4}, 1, 1}; }

TEST(TextureCache, KeepsTexturesAndFailures) {
  FakeGpu gpu;
  TextureCache cache(gpu.ops());
  EXPECT_EQ(cache.find("a").state, TextureCache::State::Absent);
  EXPECT_EQ(cache.store("a", pixel()).texture, reinterpret_cast<ImTextureID>(1));
  EXPECT_EQ(cache.find("a").state, TextureCache::State::Ready);
  cache.store_failed("b");
  EXPECT_EQ(cache.find("b").state, TextureCache::State::Failed);
  EXPECT_EQ(cache.size(), 2u);

  // A texture the graphics driver would not make is not kept, so it is tried again.
  gpu.fail = true;
  EXPECT_EQ(cache.store("c", pixel()).state, TextureCache::State::Absent);
  EXPECT_EQ(cache.find("c").state, TextureCache::State::Absent);
}

TEST(TextureCache, ReleasesClearedTexturesOnlyAtTheNextFrame) {
  FakeGpu gpu;
  TextureCache cache(gpu.ops());
  cache.store("a", pixel());
  cache.store("b", pixel());
  cache.store_failed("c");
  cache.clear();
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_TRUE(gpu.released.empty()) << "the frame being built may still draw them";
  cache.release_retired();
  // Only a and b had textures; the failed c had nothing to release.
  EXPECT_EQ(gpu.released.size(), 2u);

  cache.store("d", pixel());
  cache.release_all();
  // release_all frees d without waiting for a frame, making three.
  EXPECT_EQ(gpu.released.size(), 3u);
}

}  // namespace
}  // namespace virtak
