// Shell icons of real paths, on a thread with its own apartment as the
// loader runs them.
#include <windows.h>

#include <objbase.h>

#include <gtest/gtest.h>

#include <thread>

#include "core/icon_loader_win.h"
#include "support/test_support.h"

namespace virtak {
namespace {

std::optional<RgbaImage> icon_in_apartment(const std::string& path) {
  std::optional<RgbaImage> out;
  std::thread([&] {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    out = file_icon_rgba(path);
    CoUninitialize();
  }).join();
  return out;
}

TEST(FileIconWin, ExistingFileGivesExtraLargeIconMissingFileNone) {
  test::TempDir dir;
  const std::string file = dir.file("보고서 1.txt");
  test::write_text(file, "x");

  const std::optional<RgbaImage> icon = icon_in_apartment(file);
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(icon->width, 48u);
  EXPECT_EQ(icon->height, 48u);
  ASSERT_EQ(icon->pixels.size(), 48u * 48u * 4u);
  bool visible = false;
  for (std::size_t i = 3; i < icon->pixels.size(); i += 4) visible = visible || icon->pixels[i] != 0;
  EXPECT_TRUE(visible) << "a fully transparent icon";

  EXPECT_TRUE(icon_in_apartment(dir.path()).has_value()) << "a folder";
  // The file itself is asked about, not its type.
  EXPECT_FALSE(icon_in_apartment(dir.file("gone.txt")).has_value());
}

}  // namespace
}  // namespace virtak
