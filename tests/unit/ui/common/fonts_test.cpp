#include "ui/common/fonts.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/platform.h"
#include "base/unicode.h"
#include "search/index.h"
#include "support/test_support.h"

namespace virtak {
namespace {

using Names = std::vector<std::string>;

// A fonts folder holding the given files, each file's bytes being its name.
FontFileReader folder_with(std::vector<std::string> files) {
  return [files](const std::string& path) -> std::optional<std::string> {
    for (const std::string& f : files) {
      if (path == join_path("F", f)) return f;
    }
    return std::nullopt;
  };
}

const std::vector<std::string> kAllFiles = {"segoeui.ttf",  "malgun.ttf",   "seguisb.ttf",
                                            "segoeuib.ttf", "malgunbd.ttf", "seguisym.ttf"};

std::vector<std::string> without(std::vector<std::string> files, const std::vector<std::string>& gone) {
  std::erase_if(files, [&](const std::string& f) { return std::find(gone.begin(), gone.end(), f) != gone.end(); });
  return files;
}

TEST(SystemFonts, CandidatesAndFamilies) {
  const std::string I(kToolkitFont);
  struct Case {
    std::vector<std::string> files;
    Names proportional, semibold;
    std::map<std::string, std::string> file_of;
  } cases[] = {
      {kAllFiles,
       {"segoe", "malgun", I, "symbol"},
       {"segoe_sb", "malgun_bd", "segoe", "malgun", I, "symbol"},
       {{"segoe_sb", "seguisb.ttf"}, {"malgun_bd", "malgunbd.ttf"}}},
      {without(kAllFiles, {"seguisb.ttf"}),
       {"segoe", "malgun", I, "symbol"},
       {"segoe_sb", "malgun_bd", "segoe", "malgun", I, "symbol"},
       {{"segoe_sb", "segoeuib.ttf"}}},
      {without(kAllFiles, {"seguisb.ttf", "segoeuib.ttf", "malgunbd.ttf"}),
       {"segoe", "malgun", I, "symbol"},
       {"segoe_sb", "malgun_bd", "segoe", "malgun", I, "symbol"},
       {{"segoe_sb", "segoeui.ttf"}, {"malgun_bd", "malgun.ttf"}}},
      // Hangul then comes from whatever later font has it; the bold cut still loads.
      {without(kAllFiles, {"malgun.ttf", "seguisym.ttf"}),
       {"segoe", I},
       {"segoe_sb", "malgun_bd", "segoe", I},
       {{"malgun_bd", "malgunbd.ttf"}}},
      {{}, {I}, {I}, {}},
  };
  for (const Case& c : cases) {
    SystemFonts fonts = load_system_fonts("F", folder_with(c.files));
    std::string at = std::to_string(c.files.size()) + " files";
    EXPECT_EQ(proportional_family(fonts), c.proportional) << at;
    EXPECT_EQ(semibold_family(fonts), c.semibold) << at;
    for (const auto& [name, file] : c.file_of) {
      ASSERT_NE(fonts.find(name), nullptr) << at << " " << name;
      EXPECT_EQ(fonts.find(name)->file, file) << at;
      EXPECT_EQ(*fonts.find(name)->bytes, file) << at;
    }
  }
}

TEST(SystemFonts, FolderFromWindir) {
  auto env = [](std::optional<std::string> windir) {
    return [windir](std::string_view name) { return name == "windir" ? windir : std::nullopt; };
  };
  EXPECT_EQ(fonts_folder(env("D:\\WINNT")), join_path("D:\\WINNT", "Fonts"));
  EXPECT_EQ(fonts_folder(env(std::nullopt)), join_path("C:\\Windows", "Fonts"));
}

bool covers(const ImWchar* ranges, char32_t cp) {
  for (; ranges[0] != 0; ranges += 2) {
    if (cp >= ranges[0] && cp <= ranges[1]) return true;
  }
  return false;
}

std::vector<char32_t> code_points(std::string_view text) {
  std::vector<char32_t> out;
  std::size_t pos = 0;
  char32_t cp;
  while (next_code_point(text, pos, cp)) out.push_back(cp);
  return out;
}

TEST(GlyphRanges, InterfaceHoldsTheProgramsTextsEverythingEverySyllable) {
  const ImWchar* interface = glyph_ranges(GlyphSet::Interface);
  const ImWchar* everything = glyph_ranges(GlyphSet::Everything);
  std::string texts = "Virtak 검색 가장 일치하는 항목 “메모” 웹에서 검색 … ▲ ▼ ₩ ¥ € £ ¤ → ← ↑ ↓ ＋ － · ㄱㅎㆎ é";
  for (std::string_view title : SECTION_TITLES) texts += title;
  for (char32_t cp : code_points(texts)) {
    EXPECT_TRUE(covers(interface, cp)) << std::hex << static_cast<unsigned>(cp);
    EXPECT_TRUE(covers(everything, cp)) << std::hex << static_cast<unsigned>(cp);
  }
  for (char32_t cp : {0xAC00, 0xB620, 0xD7A3}) {
    EXPECT_TRUE(covers(everything, cp)) << std::hex << static_cast<unsigned>(cp);
  }
  // A syllable no text of the program uses stays out of the small set.
  EXPECT_FALSE(covers(interface, 0xB620));
}

TEST(FontSet, NearestSizeOfTheSameWeight) {
  ImFont fonts[4];
  FontSet set({{{12, false, GlyphSet::Everything}, &fonts[0]},
               {{14, false, GlyphSet::Everything}, &fonts[1]},
               {{22, false, GlyphSet::Everything}, &fonts[2]},
               {{12, true, GlyphSet::Interface}, &fonts[3]}},
              2.0f);
  struct Case {
    float size;
    bool semibold;
    ImFont* want;
  } cases[] = {
      {14, false, &fonts[1]}, {13, false, &fonts[1]}, {11.5f, false, &fonts[0]}, {17, false, &fonts[1]},
      {19, false, &fonts[2]}, {40, false, &fonts[2]}, {14, true, &fonts[3]},     {30, true, &fonts[3]},
  };
  for (const Case& c : cases) EXPECT_EQ(set.get(c.size, c.semibold), c.want) << c.size << " " << c.semibold;
  EXPECT_EQ(set.pixels(11.5f), 23.0f);
  EXPECT_EQ(FontSet().get(12, false), nullptr);
}

// The Windows fonts, or Debian's stand-ins for them (which the test Wine
// prefixes also hold under the Windows names).
std::optional<std::string> font_file(const std::string& name) {
  const std::map<std::string, std::string> stand_ins = {
      {"segoeui.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
      {"seguisb.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
      {"malgun.ttf", "/usr/share/fonts/truetype/nanum/NanumGothic.ttf"},
      {"malgunbd.ttf", "/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf"},
      {"seguisym.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
  };
  if (auto bytes = test::read_text(join_path(fonts_folder(), name))) return bytes;
  return test::read_text(stand_ins.at(name));
}

FontFileReader installed(std::vector<std::string> gone = {}) {
  return [gone](const std::string& path) -> std::optional<std::string> {
    for (const char* name : {"segoeui.ttf", "seguisb.ttf", "malgun.ttf", "malgunbd.ttf", "seguisym.ttf"}) {
      if (path == join_path("F", name) && std::find(gone.begin(), gone.end(), name) == gone.end()) {
        return font_file(name);
      }
    }
    return std::nullopt;
  };
}

class BakedFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!font_file("malgun.ttf") || !font_file("seguisb.ttf")) GTEST_SKIP() << "no fonts on this machine";
    ctx_ = ImGui::CreateContext();
  }
  void TearDown() override {
    if (ctx_) ImGui::DestroyContext(ctx_);
  }
  static constexpr FontSizeSpec kSizes[] = {
      {14, false, GlyphSet::Everything}, {12, false, GlyphSet::Interface}, {12, true, GlyphSet::Interface}};
  ImGuiContext* ctx_ = nullptr;
};

TEST_F(BakedFonts, EarlierFilesWinGlyphsLaterOnesFillTheGaps) {
  SystemFonts fonts = load_system_fonts("F", installed());
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  FontSet set = add_fonts(atlas, fonts, 1.5f, kSizes);
  ASSERT_TRUE(atlas.Build());
  ImFont* regular = set.get(14, false);
  ImFont* small = set.get(12, false);
  ImFont* bold = set.get(12, true);
  ASSERT_TRUE(regular && small && bold);
  EXPECT_FLOAT_EQ(regular->FontSize, 21.0f);
  EXPECT_NE(regular->FindGlyphNoFallback(0xB620), nullptr);  // every syllable
  EXPECT_EQ(small->FindGlyphNoFallback(0xB620), nullptr);
  for (ImFont* f : {regular, small, bold}) {
    for (char32_t cp : code_points("검색…▲₩ㄱ＋")) {
      EXPECT_NE(f->FindGlyphNoFallback(static_cast<ImWchar>(cp)), nullptr) << std::hex << static_cast<unsigned>(cp);
    }
  }
  // Latin from the semibold cut, not the regular file that follows it.
  EXPECT_GT(bold->FindGlyphNoFallback('m')->AdvanceX, small->FindGlyphNoFallback('m')->AdvanceX);
  EXPECT_EQ(regular->EllipsisChar, 0x2026);
}

TEST_F(BakedFonts, WithoutTheHangulFilesLatinStillRenders) {
  SystemFonts fonts = load_system_fonts("F", installed({"malgun.ttf", "malgunbd.ttf"}));
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  FontSet set = add_fonts(atlas, fonts, 1.0f, kSizes);
  ASSERT_TRUE(atlas.Build());
  ImFont* f = set.get(14, false);
  EXPECT_NE(f->FindGlyphNoFallback('A'), nullptr);
  EXPECT_EQ(f->FindGlyphNoFallback(0xAC80), nullptr);

  // Nothing readable at all: ImGui's own font remains.
  set = add_fonts(atlas, load_system_fonts("F", folder_with({})), 1.0f, kSizes);
  ASSERT_TRUE(atlas.Build());
  EXPECT_NE(set.get(14, false)->FindGlyphNoFallback('A'), nullptr);
}

}  // namespace
}  // namespace virtak
