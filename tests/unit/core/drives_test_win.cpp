// Drives and network locations as Windows reports them.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "base/platform.h"
#include "core/drives.h"
#include "support/shell_link_builder.h"
#include "support/test_support.h"

namespace virtak {
namespace {

using namespace std::string_literals;

TEST(DrivesWin, SystemDriveIsFixedAndLabelled) {
  const std::string volume = volume_label("C:\\");
  const std::string label = (volume.empty() ? "로컬 디스크"s : volume) + " (C:)";
  EXPECT_EQ(drive_display_name("C:\\"), label);
  EXPECT_TRUE(is_fixed_drive("C:\\"));
  const std::vector<DriveItem> fixed = fixed_drives();
  EXPECT_NE(std::find(fixed.begin(), fixed.end(), DriveItem{"C:\\", label}), fixed.end());
  EXPECT_EQ(drive_display_name("\\\\nas\\share\\photos"), "photos");
}

// A word in the system's ANSI code page and as UTF-8, for the code pages a
// test machine is likely to run in.
std::optional<std::pair<std::string, std::string>> ansi_word(unsigned code_page) {
  static const std::map<unsigned, std::pair<std::string, std::string>> words{
      {949, {"\xC0\xDA\xB7\xE1", "자료"}},
      {932, {"\x95\x5C", "表"}},  // second byte is a backslash
      {1252, {"Caf\xE9", "Café"}},
  };
  auto it = words.find(code_page);
  if (it == words.end()) return std::nullopt;
  return it->second;
}

// Not GetACP: the product's manifest makes that UTF-8.
unsigned locale_code_page() {
  DWORD cp = 0;
  GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                 reinterpret_cast<LPWSTR>(&cp), sizeof(cp) / sizeof(wchar_t));
  return cp;
}

TEST(DrivesWin, NetworkShortcutsFolder) {
  const unsigned code_page = locale_code_page();
  EXPECT_EQ(system_ansi_code_page(), code_page);
  const auto word = ansi_word(code_page);
  if (!word) GTEST_SKIP() << "no fixture for ANSI code page " << code_page;
  test::TempDir appdata;
  test::ScopedEnv env{"APPDATA", appdata.path()};
  const std::string folder = join_path(appdata.path(), "Microsoft\\Windows\\Network Shortcuts");
  ASSERT_TRUE(create_directories(join_path(folder, "Projects")));
  ASSERT_TRUE(create_directories(join_path(folder, "Empty folder")));
  const auto put = [&](std::string_view name, const std::string& bytes) {
    ASSERT_TRUE(write_file(join_path(folder, name), bytes));
  };
  const auto shortcut = [](const test::ShellLink& link) { return test::build_shell_link(link).bytes; };
  put("Projects\\target.lnk", shortcut({.share = "\\\\nas\\projects\\", .suffix = "2024\\" + word->first}));
  put("Team share.lnk", shortcut({.share = "\\\\nas\\team"}));
  put("Same in capitals.lnk", shortcut({.share = "\\\\NAS\\PROJECTS", .suffix = "2024\\" + word->first}));
  put("Drive.lnk", shortcut({.base = "C:"}));
  put("Root.lnk.lnk", shortcut({.base = "C:", .suffix = "\\"}));
  put("Broken.lnk", "not a shortcut");

  // Mapped drives of the machine come first; keep the shortcut targets.
  std::map<std::string, std::string> by_label;
  for (const DriveItem& d : network_locations()) {
    if (!d.label.ends_with(")")) EXPECT_TRUE(by_label.emplace(d.label, d.path).second) << d.label;
  }
  // Of the two spellings of one path, whichever the file system lists first
  // is kept.
  const std::string tail = "\\2024\\" + word->second;
  const std::map<std::string, std::string> others{{"Root", "C:\\"}, {"Team share", "\\\\nas\\team"}};
  auto with = [&](std::string label, std::string path) {
    std::map<std::string, std::string> m = others;
    m.emplace(std::move(label), std::move(path));
    return m;
  };
  EXPECT_TRUE(by_label == with("Projects", "\\\\nas\\projects" + tail) ||
              by_label == with("Same in capitals", "\\\\NAS\\PROJECTS" + tail))
      << ::testing::PrintToString(by_label);
}

TEST(DrivesWin, NoShortcutsFolderLeavesMappedDrivesOnly) {
  test::TempDir appdata;
  test::ScopedEnv env{"APPDATA", appdata.path()};
  for (const DriveItem& d : network_locations()) EXPECT_EQ(d.path.size(), 3u) << d.path;
}

}  // namespace
}  // namespace virtak
