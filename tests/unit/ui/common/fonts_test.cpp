/*
 * Tests font loading and size lookup. A fake reader stands for a fonts folder named "F" and
 * returns each file's name as its bytes, so a loaded font's bytes show which file it came from.
 * Table cases remove files and check the family orders and the fallback file chosen for the
 * semibold and bold cuts. Other tests check the fonts folder derived from windir and how FontSet
 * picks a font for a requested size.
 */
#include "ui/common/fonts.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/platform.h"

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

// Removes every file named in gone and keeps the rest in their order.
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
  // Cases are labelled by file count; the five counts (6, 5, 3, 4, 0) all differ.
  for (const Case& c : cases) {
    SystemFonts fonts = load_system_fonts("F", folder_with(c.files));
    std::string at = std::to_string(c.files.size()) + " files";
    EXPECT_EQ(proportional_family(fonts), c.proportional) << at;
    EXPECT_EQ(semibold_family(fonts), c.semibold) << at;
    for (const auto& [name, file] : c.file_of) {
      ASSERT_NE(fonts.find(name), nullptr) << at << " " << name;
      EXPECT_EQ(fonts.find(name)->file, file) << at;
      // Bytes equal to the file name prove the reader was asked for exactly that file.
      EXPECT_EQ(*fonts.find(name)->bytes, file) << at;
    }
  }
}

TEST(SystemFonts, FolderFromWindir) {
  auto env = [](std::optional<std::string> windir) {
    return [windir](std::string_view name) { return name == "windir" ? windir : std::nullopt; };
  };
  EXPECT_EQ(fonts_folder(env("D:\\WINNT")), join_path("D:\\WINNT", "Fonts"));
  // Without windir, the folder is expected under C:\Windows.
  EXPECT_EQ(fonts_folder(env(std::nullopt)), join_path("C:\\Windows", "Fonts"));
}

TEST(FontSet, NearestSizeOfTheSameWeight) {
  ImFont fonts[4];
  // Regular cuts at 12, 14 and 22, one semibold cut at 12, and a scale of 2.0.
  FontSet set({{{12, false}, &fonts[0]}, {{14, false}, &fonts[1]}, {{22, false}, &fonts[2]}, {{12, true}, &fonts[3]}},
              2.0f);
  struct Case {
    float size;
    bool semibold;
    ImFont* want;
  } cases[] = {
      {14, false, &fonts[1]}, {13, false, &fonts[1]}, {11.5f, false, &fonts[0]}, {17, false, &fonts[1]},
      {19, false, &fonts[2]}, {40, false, &fonts[2]}, {14, true, &fonts[3]},     {30, true, &fonts[3]},
  };
  // 13 is equally far from 12 and 14 and is expected to get 14. 17 is nearer 14, while 19 and 40
  // go to 22. Semibold requests of any size get the only semibold cut, 12.
  for (const Case& c : cases) EXPECT_EQ(set.get(c.size, c.semibold), c.want) << c.size << " " << c.semibold;
  // pixels applies the scale given at construction: 11.5 × 2.0 = 23.
  EXPECT_EQ(set.pixels(11.5f), 23.0f);
  // A default FontSet holds no fonts, so every lookup gives nullptr.
  EXPECT_EQ(FontSet().get(12, false), nullptr);
}

}  // namespace
}  // namespace virtak
