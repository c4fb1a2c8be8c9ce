/*
 * Runs run_icon_loader on a channel whose sender is dropped before the call, so the loop drains
 * the queued requests and returns. A fake load function counts the calls made for each path. The
 * IconPixels tests pass small pixel buffers and a mask callback to icon_bgra_to_rgba.
 */
#include "core/icon_store.h"

#include <gtest/gtest.h>

#include <map>

namespace virtak {
namespace {

RgbaImage image(std::uint8_t marker) { return RgbaImage{{marker, 0, 0, 255}, 1, 1}; }

// Loads are keyed, so the second ext:pdf request reuses the first result. Only three paths are
// asked for, and each load, the failed one included, triggers one repaint.
TEST(IconLoader, LoadsEachKeyOnceAndRemembersFailures) {
  auto [tx, rx] = make_channel<IconRequest>();
  for (IconRequest r : {IconRequest{"ext:pdf", "C:\\a.pdf"}, IconRequest{"ext:pdf", "C:\\b.pdf"},
                        IconRequest{"C:\\gone.exe", "C:\\gone.exe"}, IconRequest{"C:\\tool.exe", "C:\\tool.exe"}}) {
    tx.send(r);
  }
  tx = Sender<IconRequest>();  // the loop ends once the queue is empty
  IconStore store;
  std::map<std::string, int> asked;
  int repaints = 0;
  run_icon_loader(
      rx, store,
      [&](const std::string& path) -> std::optional<RgbaImage> {
        ++asked[path];
        if (path == "C:\\gone.exe") return std::nullopt;
        // The red byte is the path length, so the stored image shows which path produced it.
        return image(static_cast<std::uint8_t>(path.size()));
      },
      [&] { ++repaints; });

  EXPECT_EQ(asked, (std::map<std::string, int>{{"C:\\a.pdf", 1}, {"C:\\gone.exe", 1}, {"C:\\tool.exe", 1}}));
  EXPECT_EQ(repaints, 3);
  IconStore::Found pdf = store.find("ext:pdf");
  ASSERT_EQ(pdf.state, IconStore::State::Ready);
  EXPECT_EQ(pdf.image->pixels[0], 8);  // from the first file, "C:\a.pdf"
  EXPECT_EQ(store.find("C:\\gone.exe").state, IconStore::State::Failed);
  EXPECT_EQ(store.find("C:\\gone.exe").image, nullptr);
  EXPECT_EQ(store.find("folder").state, IconStore::State::Absent);
}

// A Failed entry does not block a later request for the same key: the second request loads again
// and becomes Ready.
TEST(IconLoader, FailedKeyIsLoadedAgainWhenAskedAgain) {
  auto [tx, rx] = make_channel<IconRequest>();
  tx.send({"k", "p"});
  tx.send({"k", "p"});
  tx = Sender<IconRequest>();
  IconStore store;
  int calls = 0;
  run_icon_loader(
      rx, store,
      [&](const std::string&) -> std::optional<RgbaImage> {
        if (++calls == 1) return std::nullopt;
        return image(1);
      },
      [] {});
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(store.find("k").state, IconStore::State::Ready);
}

TEST(IconPixels, SwapsRedAndBlueAndKeepsAlpha) {
  std::vector<std::uint8_t> px = {1, 2, 3, 0, 10, 20, 30, 128};
  // The alpha value 128 means the mask is never needed, and the callback turns any call into a
  // test failure.
  icon_bgra_to_rgba(px, []() -> std::vector<std::uint8_t> {
    ADD_FAILURE() << "an icon with alpha needs no mask";
    return {};
  });
  EXPECT_EQ(px, (std::vector<std::uint8_t>{3, 2, 1, 0, 30, 20, 10, 128}));
}

TEST(IconPixels, IconWithoutAlphaTakesItFromTheMask) {
  std::vector<std::uint8_t> px = {1, 2, 3, 0, 10, 20, 30, 0, 7, 7, 7, 0};
  // Black in the mask is the icon, white is transparent.
  icon_bgra_to_rgba(px, [] { return std::vector<std::uint8_t>{0, 0, 0, 0, 255, 255, 255, 0, 0, 9, 9, 9}; });
  EXPECT_EQ(px, (std::vector<std::uint8_t>{3, 2, 1, 255, 30, 20, 10, 0, 7, 7, 7, 255}));
}

}  // namespace
}  // namespace virtak
