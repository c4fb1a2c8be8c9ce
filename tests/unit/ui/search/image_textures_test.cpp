#include "ui/search/image_textures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace virtak {
namespace {

using Found = TextureCache::Found;
using State = TextureCache::State;

// The window's cache and loader, with the test playing the loader threads
// and the graphics driver.
class ImageTextures : public ::testing::Test {
 protected:
  ImageTextures() {
    auto channel = make_channel<std::string>();
    sent_ = std::move(channel.second);
    loader_ = ImageLoader(std::move(channel.first), results_);
  }

  TextureOps ops() {
    return {[this](const RgbaImage&) { return gpu_fails_ ? ImTextureID{} : reinterpret_cast<ImTextureID>(next_++); },
            [this](ImTextureID t) { released_.push_back(reinterpret_cast<std::uintptr_t>(t)); }};
  }
  void answer(const std::string& key, bool ok) {
    std::lock_guard lock(results_->mutex);
    results_->answers.insert_or_assign(key,
                                       ok ? std::optional<RgbaImage>(RgbaImage{{1, 2, 3, 4}, 1, 1}) : std::nullopt);
  }
  std::size_t fetches() {
    std::size_t n = 0;
    while (sent_.try_recv()) ++n;
    return n;
  }
  // Asked, fetched and drawn again: what a key goes through on screen.
  Found show(const std::string& key, bool ok = true) {
    texture_cache_get(cache_, loader_, key);
    answer(key, ok);
    return texture_cache_get(cache_, loader_, key);
  }

  ImageResultsPtr results_ = std::make_shared<ImageResults>();
  Receiver<std::string> sent_;
  ImageLoader loader_;
  std::uintptr_t next_ = 1;
  bool gpu_fails_ = false;
  std::vector<std::uintptr_t> released_;
  TextureCache cache_{ops()};
};

TEST_F(ImageTextures, MakesOneTexturePerAnswerAndKeepsFailures) {
  EXPECT_EQ(texture_cache_get(cache_, loader_, "map").state, State::Absent);
  EXPECT_EQ(texture_cache_get(cache_, loader_, "map").state, State::Absent);
  EXPECT_EQ(fetches(), 1u);
  answer("map", true);
  const Found made = texture_cache_get(cache_, loader_, "map");
  ASSERT_EQ(made.state, State::Ready);
  EXPECT_EQ(texture_cache_get(cache_, loader_, "map").texture, made.texture);
  EXPECT_EQ(next_, 2u) << "one texture";

  // A failure stays, and is not fetched again, while its mark is kept.
  EXPECT_EQ(show("broken", false).state, State::Failed);
  fetches();
  for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(texture_cache_get(cache_, loader_, "broken").state, State::Failed);
  EXPECT_EQ(fetches(), 0u);

  // A picture the driver would not take cannot be asked for again: it shows as failed.
  gpu_fails_ = true;
  EXPECT_EQ(show("big", true).state, State::Failed);
}

TEST_F(ImageTextures, EmptiesItselfAtTheBoundAndFetchesDroppedKeysAgain) {
  for (std::size_t i = 0; i < kImageTextureLimit; ++i) show("k" + std::to_string(i), i % 2 == 0);
  ASSERT_EQ(cache_.size(), kImageTextureLimit);
  texture_cache_get(cache_, loader_, "late");  // answered below and never taken
  texture_cache_get(cache_, loader_, "slow");  // still on its way
  answer("late", true);
  fetches();

  const Found newest = show("k401");
  EXPECT_EQ(newest.state, State::Ready);
  EXPECT_EQ(cache_.size(), 1u);
  EXPECT_EQ(cache_.keys(), std::vector<std::string>{"k401"});
  EXPECT_TRUE(results_->answers.empty()) << "untaken answers go with the textures";
  EXPECT_TRUE(released_.empty()) << "the frame being drawn may still use them";
  cache_.release_retired();
  EXPECT_EQ(released_.size(), (kImageTextureLimit + 1) / 2);

  // Emptied keys, failed ones too, are fetched again; so is the dropped
  // answer. The one in flight is not sent twice.
  fetches();
  for (const char* key : {"k0", "k1", "late", "slow", "k401"}) texture_cache_get(cache_, loader_, key);
  EXPECT_EQ(fetches(), 3u);
}

}  // namespace
}  // namespace virtak
