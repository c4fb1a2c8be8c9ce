// Benchmark of the windows' font atlases, built natively with the Debian
// stand-ins for the Windows fonts (fonts-dejavu, fonts-nanum): for each
// window's size table and display scale, the atlas's size and the time its
// build takes. Prints figures; never fails on them.
//
//   font_atlas_bench [--runs N]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <span>
#include <string>

#include <imgui.h>

#include "base/platform.h"
#include "ui/common/fonts.h"
#include "ui/settings/settings_fonts.h"

namespace {

using namespace virtak;
using Clock = std::chrono::steady_clock;

// The Windows file names the program reads, and the stand-ins for them.
std::optional<std::string> stand_in(const std::string& path) {
  static const std::map<std::string, std::string> files = {
      {"segoeui.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
      {"seguisb.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
      {"malgun.ttf", "/usr/share/fonts/truetype/nanum/NanumGothic.ttf"},
      {"malgunbd.ttf", "/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf"},
      {"seguisym.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
  };
  for (const auto& [name, file] : files) {
    if (path == join_path("F", name)) {
      FileRead r = read_file(file);
      if (r.status == ReadStatus::Ok) return std::move(r.data);
    }
  }
  return std::nullopt;
}

void measure(const char* window, const SystemFonts& fonts, std::span<const FontSizeSpec> sizes, float scale,
             int runs) {
  double best_ms = 1e300;
  int width = 0, height = 0;
  for (int run = 0; run < runs; ++run) {
    ImFontAtlas atlas;
    const Clock::time_point start = Clock::now();
    add_fonts(atlas, fonts, scale, sizes);
    atlas.Build();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (ms < best_ms) best_ms = ms;
    width = atlas.TexWidth;
    height = atlas.TexHeight;
  }
  const double rgba_mb = static_cast<double>(width) * height * 4 / (1024.0 * 1024.0);
  std::printf("atlas %-8s scale %3.0f%%  %5d x %5d  %7.1f MB as RGBA  build %8.1f ms\n", window,
              static_cast<double>(scale) * 100, width, height, rgba_mb, best_ms);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 1;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
  }
  const SystemFonts fonts = load_system_fonts("F", stand_in);
  if (!fonts.find("malgun") || !fonts.find("segoe")) {
    std::fprintf(stderr, "font_atlas_bench: the stand-in fonts (fonts-dejavu, fonts-nanum) are missing\n");
    return 1;
  }
  ImGui::CreateContext();
  for (float scale : {1.0f, 1.5f, 2.0f, 3.0f, 4.0f}) measure("search", fonts, kFontSizes, scale, runs);
  for (float scale : {1.0f, 2.0f, 3.0f}) measure("settings", fonts, kSettingsFontSizes, scale, runs);
  ImGui::DestroyContext();
  return 0;
}
