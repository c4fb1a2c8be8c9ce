#include "ui/common/glyph_atlas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/unicode.h"
#include "support/stand_in_fonts.h"
#include "ui/settings/settings_fonts.h"

namespace virtak {
namespace {

constexpr TextureLimits kGpu{16384, false, true};      // llvmpipe's, and most GPUs'
constexpr TextureLimits kOpenGl11{1024, true, false};  // Windows' own renderer

std::vector<ImWchar> code_points(std::string_view text) {
  std::vector<ImWchar> out;
  std::size_t pos = 0;
  char32_t cp = 0;
  while (next_code_point(text, pos, cp)) out.push_back(static_cast<ImWchar>(cp));
  return out;
}

bool power_of_two(int n) { return n > 0 && (n & (n - 1)) == 0; }

TEST(AtlasPlan, StepsUntilTheAtlasFits) {
  const AtlasPlan first = first_atlas_plan(kGpu, 1.0f);
  EXPECT_EQ(first.width, 2048);
  EXPECT_EQ(first.reserve, 256);  // 1,024 x 512 pixels of room at 100 %
  EXPECT_EQ(first_atlas_plan(kGpu, 2.0f).reserve, 1024);
  EXPECT_EQ(first_atlas_plan(kOpenGl11, 1.0f).width, 1024);
  EXPECT_EQ(first_atlas_plan(kOpenGl11, 4.0f).reserve, 512);  // never more than half the texture

  EXPECT_FALSE(next_atlas_plan(kGpu, 1.0f, first, 16384, 16383));
  // Glyphs known to need more rows than a bake may take widen it at once.
  EXPECT_EQ(widened_for(kGpu, first, 2048.0 * 1000).width, 2048);
  EXPECT_EQ(widened_for(kGpu, first, 2048.0 * 40000).width, 8192);
  EXPECT_EQ(widened_for(kGpu, first, 2048.0 * 40000).reserve, 64);
  EXPECT_EQ(widened_for(kOpenGl11, first_atlas_plan(kOpenGl11, 1.0f), 1e9).width, 1024);
  constexpr TextureLimits kHuge{32768, false, true};
  struct Case {
    const char* what;
    TextureLimits limits;
    AtlasPlan tried;
    int height, rows;
    std::optional<AtlasPlan> next;
  } cases[] = {
      {"wider first, the same room", kGpu, {2048, 128, 1, 1}, 20000, 19999, AtlasPlan{4096, 64, 1, 1}},
      {"never near the packer's last rows", kHuge, {2048, 128, 1, 1}, 20000, 19999, AtlasPlan{4096, 64, 1, 1}},
      {"a doubled room goes back", kGpu, {16384, 64, 1, 1}, 20000, 19999, AtlasPlan{16384, 32, 1, 1}},
      {"then the density", kOpenGl11, {1024, 512, 1, 1}, 4096, 4000, AtlasPlan{1024, 125, 0.49f, 1}},
      {"no lower than an eighth", kOpenGl11, {1024, 8, 0.15f, 1}, 4096, 4000, AtlasPlan{1024, 8, 0.125f, 1}},
      {"then fewer glyphs", kOpenGl11, {1024, 8, 0.125f, 1}, 2048, 2000, AtlasPlan{1024, 8, 0.125f, 0.49f}},
      {"and nothing when none are left", kOpenGl11, {1024, 8, 0.125f, 0}, 2048, 2000, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<AtlasPlan> next = next_atlas_plan(c.limits, 1.0f, c.tried, c.height, c.rows);
    ASSERT_EQ(next.has_value(), c.next.has_value()) << c.what;
    if (!next) continue;
    EXPECT_EQ(next->width, c.next->width) << c.what;
    EXPECT_EQ(next->reserve, c.next->reserve) << c.what;
    EXPECT_NEAR(next->density, c.next->density, 0.01f) << c.what;
    EXPECT_NEAR(next->keep, c.next->keep, 0.01f) << c.what;
  }
}

class GlyphAtlasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::have_stand_in_fonts()) GTEST_SKIP() << "no fonts on this machine";
    ctx_ = ImGui::CreateContext();
    fonts_ = load_system_fonts("F", test::stand_in_fonts_folder());
  }
  void TearDown() override {
    if (!ctx_) return;
    drop_ui_fonts();
    ImGui::DestroyContext(ctx_);
  }
  // The alpha of a glyph's pixels, row by row.
  static std::vector<unsigned char> pixels_of(const ImFontAtlas& atlas, const ImFontGlyph& g) {
    std::vector<unsigned char> out;
    const int x0 = static_cast<int>(std::lround(g.U0 * atlas.TexWidth));
    const int y0 = static_cast<int>(std::lround(g.V0 * atlas.TexHeight));
    const int x1 = static_cast<int>(std::lround(g.U1 * atlas.TexWidth));
    const int y1 = static_cast<int>(std::lround(g.V1 * atlas.TexHeight));
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) out.push_back(atlas.TexPixelsAlpha8[y * atlas.TexWidth + x]);
    }
    return out;
  }
  ImGuiContext* ctx_ = nullptr;
  SystemFonts fonts_;
};

// Text at every scale from 100 % to 400 %, Hangul names included, in a
// texture the context takes: a GPU's 16,384 pixels, or Windows' own OpenGL
// 1.1 with its 1,024 pixels in powers of two.
TEST_F(GlyphAtlasTest, FitsTheContextAndDrawsAnyNameAtEveryScale) {
  const std::string name = "휴가 사진 뚫꿇 (2024).jpg";
  struct Case {
    TextureLimits limits;
    std::span<const FontSizeSpec> sizes;
    float scale;
  } cases[] = {
      {kGpu, kFontSizes, 1.0f},      {kGpu, kFontSizes, 1.5f},      {kGpu, kFontSizes, 2.5f},
      {kGpu, kFontSizes, 3.0f},      {kGpu, kFontSizes, 4.0f},      {kGpu, kSettingsFontSizes, 3.0f},
      {kOpenGl11, kFontSizes, 1.0f}, {kOpenGl11, kFontSizes, 3.0f}, {kOpenGl11, kSettingsFontSizes, 4.0f},
  };
  for (const Case& c : cases) {
    const std::string at = std::to_string(c.limits.max_size) + " at " + std::to_string(c.scale);
    GlyphAtlas atlas(fonts_, c.sizes, c.scale, c.limits);
    auto add_to_every_size = [&] {
      for (const FontSizeSpec& spec : c.sizes) atlas.add_glyphs(atlas.fonts().get(spec.size, spec.semibold), name);
    };
    add_to_every_size();
    // Glyphs that found no room show from the frame after the bake.
    if (atlas.rebuild_due()) {
      atlas.rebuild();
      add_to_every_size();
    }
    EXPECT_FALSE(atlas.rebuild_due()) << at;
    const ImFontAtlas& imgui = atlas.imgui();
    EXPECT_LE(imgui.TexWidth, c.limits.max_size) << at;
    EXPECT_LE(imgui.TexHeight, c.limits.max_size) << at;
    if (c.limits.power_of_two) {
      EXPECT_TRUE(power_of_two(imgui.TexWidth) && power_of_two(imgui.TexHeight)) << at;
    }
    for (const FontSizeSpec& spec : c.sizes) {
      const ImFont* font = atlas.fonts().get(spec.size, spec.semibold);
      ASSERT_NE(font, nullptr) << at;
      EXPECT_FLOAT_EQ(font->FontSize, std::floor(spec.size * c.scale)) << at;  // ImGui bakes whole pixels
      for (ImWchar cp : code_points(name)) {
        const ImFontGlyph* g = font->FindGlyphNoFallback(cp);
        ASSERT_NE(g, nullptr) << at << " " << spec.size << " " << std::hex << cp;
        if (cp == ' ') continue;
        std::vector<unsigned char> ink = pixels_of(imgui, *g);
        EXPECT_TRUE(std::any_of(ink.begin(), ink.end(), [](unsigned char a) { return a > 0; }))
            << at << " " << spec.size << " " << std::hex << cp;
      }
    }
  }
}

// A glyph copied in while a frame draws is the glyph a bake would make.
TEST_F(GlyphAtlasTest, AddedGlyphsAreTheBakedOnes) {
  GlyphAtlas atlas(fonts_, kFontSizes, 1.5f, kGpu);
  const std::string text = "검색…▲₩ㄱ＋é";
  struct Seen {
    ImFontGlyph glyph;
    std::vector<unsigned char> pixels;
  };
  std::vector<Seen> added;
  ImFont* font = atlas.fonts().get(14, true);
  atlas.add_glyphs(font, text);
  for (ImWchar cp : code_points(text)) {
    const ImFontGlyph* g = font->FindGlyphNoFallback(cp);
    ASSERT_NE(g, nullptr) << std::hex << cp;
    added.push_back({*g, pixels_of(atlas.imgui(), *g)});
  }
  atlas.rebuild();
  font = atlas.fonts().get(14, true);
  for (const Seen& s : added) {
    const ImFontGlyph* g = font->FindGlyphNoFallback(static_cast<ImWchar>(s.glyph.Codepoint));
    ASSERT_NE(g, nullptr) << std::hex << s.glyph.Codepoint;
    EXPECT_EQ(g->X0, s.glyph.X0);
    EXPECT_EQ(g->Y0, s.glyph.Y0);
    EXPECT_EQ(g->X1, s.glyph.X1);
    EXPECT_EQ(g->Y1, s.glyph.Y1);
    EXPECT_EQ(g->AdvanceX, s.glyph.AdvanceX);
    EXPECT_EQ(pixels_of(atlas.imgui(), *g), s.pixels) << std::hex << s.glyph.Codepoint;
  }
}

TEST_F(GlyphAtlasTest, GlyphsWithoutRoomWaitForTheNextBake) {
  GlyphAtlas atlas(fonts_, kFontSizes, 1.0f, kGpu);
  const int reserve = atlas.plan().reserve;
  ImFont* font = atlas.fonts().get(36, true);
  std::string name;
  char32_t next = 0xAC00;
  while (!atlas.rebuild_due() && next < 0xD7A4) {
    name.clear();
    for (int i = 0; i < 20; ++i) append_utf8(name, next++);
    atlas.add_glyphs(font, name);
  }
  ASSERT_TRUE(atlas.rebuild_due());
  // Some of the last name's glyphs draw as "�" until the bake, between frames.
  bool waiting = false;
  for (ImWchar cp : code_points(name)) waiting = waiting || font->FindGlyphNoFallback(cp) == nullptr;
  EXPECT_TRUE(waiting);
  atlas.rebuild();
  EXPECT_FALSE(atlas.rebuild_due());
  EXPECT_EQ(atlas.plan().reserve, 2 * reserve);
  font = atlas.fonts().get(36, true);
  for (char32_t cp = 0xAC00; cp < next; ++cp) ASSERT_NE(font->FindGlyphNoFallback(static_cast<ImWchar>(cp)), nullptr);
  EXPECT_LE(atlas.imgui().TexHeight, kGpu.max_size);
}

// Pasted text of thousands of Hangul syllables in the search field's font:
// once no bake is due every pasted glyph draws, or, where even the lowest
// density cannot hold them, draws as the fallback glyph; either way the
// atlas settles within a few frames, in a texture the context takes.
TEST_F(GlyphAtlasTest, ALargePasteIsDrawnAndTheAtlasSettles) {
  auto syllables = [](int from, int count) {
    std::string out;
    for (int i = from; i < from + count; ++i) append_utf8(out, static_cast<char32_t>(0xAC00 + i));
    return out;
  };
  constexpr int kAllSyllables = 11172;
  struct Case {
    const char* what;
    TextureLimits limits;
    float scale;
    int shown_before;  // syllables drawn in earlier frames, thirty a frame
    int pasted;        // the syllables after them, pasted at once
    bool all_drawn;    // else: what does not fit draws as the fallback glyph
  } cases[] = {
      {"400 % after earlier bakes", kGpu, 4.0f, 1800, 4000, true},
      {"every syllable, a limit past the packer's rows", {32768, false, true}, 4.0f, 0, kAllSyllables, true},
      {"OpenGL 1.1 at 100 %", kOpenGl11, 1.0f, 0, kAllSyllables, true},
      {"OpenGL 1.1 at 400 %", kOpenGl11, 4.0f, 0, kAllSyllables, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GlyphAtlas atlas(fonts_, kFontSizes, c.scale, c.limits);
    // One frame: the field draws the text, then the window bakes if due.
    auto frame = [&](const std::string& text) {
      atlas.add_glyphs(atlas.fonts().get(22, false), text);
      if (!atlas.rebuild_due()) return false;
      atlas.rebuild();
      return true;
    };
    for (int i = 0; i < c.shown_before; i += 30) frame(syllables(i, 30));
    const std::string paste = syllables(c.shown_before, c.pasted);
    int frames = 1;
    while (frame(paste)) {
      if (++frames > 4) {
        ADD_FAILURE() << "still baking";
        break;
      }
    }

    const ImFontAtlas& imgui = atlas.imgui();
    EXPECT_LE(imgui.TexWidth, c.limits.max_size);
    EXPECT_LE(imgui.TexHeight, c.limits.max_size);
    if (c.limits.power_of_two) EXPECT_TRUE(power_of_two(imgui.TexWidth) && power_of_two(imgui.TexHeight));
    const ImFont* font = atlas.fonts().get(22, false);
    EXPECT_EQ(font->FallbackChar, 0xFFFD);
    int drawn = 0, blank = 0;
    std::vector<bool> present;
    for (ImWchar cp : code_points(paste)) {
      const ImFontGlyph* g = font->FindGlyphNoFallback(cp);
      present.push_back(g != nullptr);
      if (g == nullptr) continue;
      std::vector<unsigned char> ink = pixels_of(imgui, *g);
      const bool inked = std::any_of(ink.begin(), ink.end(), [](unsigned char a) { return a > 0; });
      (g->Visible && g->AdvanceX > 0 && inked ? drawn : blank) += 1;
    }
    EXPECT_EQ(blank, 0);
    if (c.all_drawn) {
      EXPECT_EQ(drawn, c.pasted);
    } else {
      EXPECT_GT(drawn, 0);
    }
    // Settled: the next frames bake nothing and draw the same.
    EXPECT_FALSE(frame(paste));
    EXPECT_FALSE(frame(paste));
    font = atlas.fonts().get(22, false);
    std::vector<bool> present_now;
    for (ImWchar cp : code_points(paste)) present_now.push_back(font->FindGlyphNoFallback(cp) != nullptr);
    EXPECT_EQ(present_now, present);
  }
}

TEST_F(GlyphAtlasTest, EarlierFilesWinGlyphsLaterOnesFillTheGaps) {
  GlyphAtlas atlas(fonts_, kFontSizes, 1.5f, kGpu);
  ImFont* regular = atlas.fonts().get(14, false);
  ImFont* bold = atlas.fonts().get(12, true);
  ImFont* small = atlas.fonts().get(12, false);
  EXPECT_FLOAT_EQ(regular->FontSize, 21.0f);
  // Only ASCII, "…" and "�" before a text needs more.
  EXPECT_EQ(regular->FindGlyphNoFallback(0xAC80), nullptr);
  EXPECT_NE(regular->FindGlyphNoFallback(0x2026), nullptr);
  EXPECT_EQ(regular->EllipsisChar, 0x2026);
  for (ImFont* f : {regular, small, bold}) {
    atlas.add_glyphs(f, "검색…▲₩ㄱ＋");
    for (ImWchar cp : code_points("검색…▲₩ㄱ＋")) EXPECT_NE(f->FindGlyphNoFallback(cp), nullptr) << std::hex << cp;
  }
  // Latin from the semibold cut, not the regular file that follows it.
  EXPECT_GT(bold->FindGlyphNoFallback('m')->AdvanceX, small->FindGlyphNoFallback('m')->AdvanceX);
}

TEST_F(GlyphAtlasTest, WithoutTheHangulFilesLatinStillRenders) {
  const SystemFonts latin = load_system_fonts("F", test::stand_in_fonts_folder({"malgun.ttf", "malgunbd.ttf"}));
  GlyphAtlas atlas(latin, kFontSizes, 1.0f, kGpu);
  ImFont* f = atlas.fonts().get(14, false);
  atlas.add_glyphs(f, "A검");
  EXPECT_NE(f->FindGlyphNoFallback('A'), nullptr);
  EXPECT_EQ(f->FindGlyphNoFallback(0xAC80), nullptr);
  EXPECT_FALSE(atlas.rebuild_due());  // what no file has never waits

  // Nothing readable at all: ImGui's own font remains.
  const SystemFonts none = load_system_fonts("F", [](const std::string&) { return std::nullopt; });
  GlyphAtlas fallback(none, kFontSizes, 1.0f, kGpu);
  EXPECT_NE(fallback.fonts().get(14, false)->FindGlyphNoFallback('A'), nullptr);
}

TEST_F(GlyphAtlasTest, AScaleSeenBeforeTakesItsAtlasBack) {
  ImGuiIO& io = ImGui::GetIO();
  ImFontAtlas* own = io.Fonts;
  ASSERT_TRUE(use_ui_fonts(fonts_, kFontSizes, 1.0f, kGpu));
  ImFontAtlas* at_100 = io.Fonts;
  EXPECT_NE(at_100, own);
  io.FontDefault = ui_font(14);
  ImFont* regular = ui_font(14);
  prepare_glyphs(regular, "휴가");
  const std::optional<PixelRect> changed = take_ui_font_changes();
  ASSERT_TRUE(changed.has_value());
  EXPECT_GT(changed->width * changed->height, 0);
  EXPECT_FALSE(take_ui_font_changes().has_value());

  ASSERT_TRUE(use_ui_fonts(fonts_, kFontSizes, 2.0f, kGpu));
  EXPECT_NE(io.Fonts, at_100);
  EXPECT_EQ(io.FontDefault, ui_font(14));
  EXPECT_FLOAT_EQ(ui_pixels(14), 28.0f);

  // Back at 100 %: the same fonts, the glyphs added there still in them.
  ASSERT_TRUE(use_ui_fonts(fonts_, kFontSizes, 1.0f, kGpu));
  EXPECT_EQ(io.Fonts, at_100);
  EXPECT_EQ(ui_font(14), regular);
  EXPECT_EQ(io.FontDefault, regular);
  EXPECT_NE(regular->FindGlyphNoFallback(0xD734), nullptr);  // 휴
  EXPECT_FALSE(use_ui_fonts(fonts_, kFontSizes, 1.0f, kGpu));
  EXPECT_FALSE(rebuild_ui_fonts_if_due());

  drop_ui_fonts();
  EXPECT_EQ(io.Fonts, own);
  EXPECT_EQ(ui_font(14), nullptr);
}

}  // namespace
}  // namespace virtak
