/*
 * Tests IconTextures, which answers a key from a shared IconStore. While the store has nothing for
 * the key, it sends one IconRequest over the channel and returns no texture. Once an image is
 * stored, it makes a texture through the create callback and reuses it. A failed entry gives no
 * texture and no new request.
 */
#include "ui/search/icon_textures.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace virtak {
namespace {

TEST(IconTextures, AsksTheLoaderOnceAndMakesEachTextureOnce) {
  auto store = std::make_shared<IconStore>();
  auto [tx, rx] = make_channel<IconRequest>();
  // Each texture id is the running count, so the first one made is 1.
  int made = 0;
  IconTextures icons(store, tx,
                     {[&](const RgbaImage&) { return reinterpret_cast<ImTextureID>(++made); }, [](ImTextureID) {}});

  EXPECT_FALSE(icons.get("ext:pdf", "C:\\a.pdf"));
  EXPECT_FALSE(icons.get("ext:pdf", "C:\\b.pdf"));
  std::optional<IconRequest> asked = rx.try_recv();
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->key, "ext:pdf");
  // Only the first path asked for a key is sent; the b.pdf lookup adds no request.
  EXPECT_EQ(asked->path, "C:\\a.pdf");
  EXPECT_FALSE(rx.try_recv()) << "one request per key";

  store->put("ext:pdf", RgbaImage{{0, 0, 0, 255}, 1, 1});
  EXPECT_EQ(icons.get("ext:pdf", "C:\\b.pdf"), reinterpret_cast<ImTextureID>(1));
  EXPECT_EQ(icons.get("ext:pdf", "C:\\b.pdf"), reinterpret_cast<ImTextureID>(1));
  // Two lookups after the image arrived made only one texture.
  EXPECT_EQ(made, 1);

  // A failed icon keeps its placeholder and is not asked for again.
  store->put("bad", std::nullopt);
  EXPECT_FALSE(icons.get("bad", "C:\\bad"));
  EXPECT_FALSE(rx.try_recv());
}

}  // namespace
}  // namespace virtak
