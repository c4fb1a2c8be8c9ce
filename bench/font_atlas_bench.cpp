// Benchmark of the windows' font atlases, built natively with the Debian
// stand-ins for the Windows fonts (fonts-dejavu, fonts-nanum). For each
// window's size table and display scale: the first bake (its texture size
// and time), then a session that shows 2,000 distinct Hangul syllables at
// the four sizes of names, ten new ones at a time as rows of names would
// (the time each batch takes within its frame, the bakes again when the
// room ran out, the texture after), then the return to a scale seen before.
// Also the first bake on a context that takes only 1,024 pixels in powers
// of two (Windows' own OpenGL 1.1), and a paste of every Hangul syllable
// into the search field (the frames and the time until the atlas settles).
// Prints figures; never fails on them.
//
//   font_atlas_bench
#include <imgui.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/unicode.h"
#include "support/stand_in_fonts.h"
#include "ui/common/fonts.h"
#include "ui/common/glyph_atlas.h"
#include "ui/settings/settings_fonts.h"

namespace {

using namespace virtak;
using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void print_atlas(const char* what, const char* window, float scale, const GlyphAtlas& atlas, double ms) {
  const int w = atlas.imgui().TexWidth, h = atlas.imgui().TexHeight;
  std::printf("%-9s %-8s scale %3.0f%%  %5d x %5d  %6.1f MB as RGBA  density %.2f  %8.1f ms\n", what, window,
              static_cast<double>(scale) * 100, w, h, static_cast<double>(w) * h * 4 / (1024.0 * 1024.0),
              static_cast<double>(atlas.plan().density), ms);
}

// 2,000 distinct syllables spread over the whole block, ten to a name.
std::vector<std::string> names() {
  std::vector<std::string> out;
  std::string name;
  for (int i = 0; i < 2000; ++i) {
    append_utf8(name, static_cast<char32_t>(0xAC00 + i * 11172 / 2000));
    if (name.size() == 30) out.push_back(std::exchange(name, {}));
  }
  return out;
}

void session(const char* window, const SystemFonts& fonts, std::span<const FontSizeSpec> sizes, float scale,
             const TextureLimits& limits) {
  Clock::time_point start = Clock::now();
  GlyphAtlas atlas(fonts, sizes, scale, limits);
  print_atlas("first", window, scale, atlas, ms_since(start));
  // The result list's sizes; the atlas makes them anew when it bakes again.
  auto list_fonts_of = [&] {
    std::vector<ImFont*> out;
    for (float size : {22.0f, 14.0f, 12.0f, 11.5f}) out.push_back(atlas.fonts().get(size, false));
    return out;
  };
  std::vector<ImFont*> list_fonts = list_fonts_of();
  double worst = 0, total = 0, bakes_ms = 0;
  int batches = 0, bakes = 0;
  for (const std::string& name : names()) {
    start = Clock::now();
    for (ImFont* f : list_fonts) atlas.add_glyphs(f, name);
    const double ms = ms_since(start);
    worst = std::max(worst, ms);
    total += ms;
    ++batches;
    if (atlas.rebuild_due()) {
      // Between frames, as the window does; its fonts are new afterwards.
      start = Clock::now();
      atlas.rebuild();
      bakes_ms += ms_since(start);
      ++bakes;
      list_fonts = list_fonts_of();
    }
  }
  std::printf(
      "glyphs    %-8s scale %3.0f%%  2000 syllables x 4 sizes in %d frames: %.2f ms a frame on average, "
      "%.2f ms at worst; %d bakes again, %.1f ms each\n",
      window, static_cast<double>(scale) * 100, batches, total / batches, worst, bakes,
      bakes > 0 ? bakes_ms / bakes : 0.0);
  print_atlas("after", window, scale, atlas, 0);
}

// Every Hangul syllable pasted into the search field at once: each frame
// draws it, and bakes between frames while any are due.
void paste(const SystemFonts& fonts, float scale, const TextureLimits& limits, const char* context) {
  std::string text;
  for (char32_t c = 0xAC00; c <= 0xD7A3; ++c) append_utf8(text, c);
  GlyphAtlas atlas(fonts, kFontSizes, scale, limits);
  const Clock::time_point start = Clock::now();
  int frames = 0;
  bool due = true;
  while (due && frames < 20) {
    ++frames;
    atlas.add_glyphs(atlas.fonts().get(22, false), text);
    due = atlas.rebuild_due();
    if (due) atlas.rebuild();
  }
  const double ms = ms_since(start);
  int drawn = 0;
  const ImFont* font = atlas.fonts().get(22, false);
  for (char32_t c = 0xAC00; c <= 0xD7A3; ++c) {
    const ImFontGlyph* g = font->FindGlyphNoFallback(static_cast<ImWchar>(c));
    drawn += g != nullptr && g->Visible && g->AdvanceX > 0 ? 1 : 0;
  }
  std::printf("paste     %-8s scale %3.0f%%  11172 syllables: %s after %d frames, %.1f ms in all, %d drawn\n", context,
              static_cast<double>(scale) * 100, due ? "still baking" : "settled", frames, ms, drawn);
  print_atlas("after", context, scale, atlas, 0);
}

}  // namespace

int main() {
#ifdef __GLIBC__
  // Freed memory stays with the process: otherwise a bake's time depends on
  // whether the allocator happens to hand it pages that must be mapped anew,
  // which the bakes before it decide.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
#endif
  const SystemFonts fonts = load_system_fonts("F", test::stand_in_fonts_folder());
  if (!fonts.find("malgun") || !fonts.find("segoe")) {
    std::fprintf(stderr, "font_atlas_bench: the stand-in fonts (fonts-dejavu, fonts-nanum) are missing\n");
    return 1;
  }
  ImGui::CreateContext();
  const TextureLimits gpu{16384, false, true};  // llvmpipe's, and most GPUs'
  for (float scale : {1.0f, 1.5f, 2.0f, 3.0f, 4.0f}) session("search", fonts, kFontSizes, scale, gpu);
  for (float scale : {1.0f, 2.0f, 3.0f}) session("settings", fonts, kSettingsFontSizes, scale, gpu);

  const TextureLimits gl11 = texture_limits("1.1.0", 1024);
  for (float scale : {1.0f, 2.0f, 4.0f}) {
    const Clock::time_point start = Clock::now();
    GlyphAtlas atlas(fonts, kFontSizes, scale, gl11);
    print_atlas("gl 1.1", "search", scale, atlas, ms_since(start));
  }

  paste(fonts, 4.0f, gpu, "gpu");
  for (float scale : {1.0f, 4.0f}) paste(fonts, scale, gl11, "gl 1.1");

  // The window's own road: a scale seen before takes its atlas back.
  const std::pair<float, const char*> moves[] = {{1.0f, "first"}, {1.5f, "new"}, {1.0f, "seen"}, {1.5f, "seen"}};
  for (const auto& [scale, what] : moves) {
    const Clock::time_point start = Clock::now();
    use_ui_fonts(fonts, kFontSizes, scale, gpu);
    std::printf("move to   search   scale %3.0f%%  (%s) %8.3f ms\n", static_cast<double>(scale) * 100, what,
                ms_since(start));
  }
  drop_ui_fonts();
  ImGui::DestroyContext();
  return 0;
}
