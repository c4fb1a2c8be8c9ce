// Drives and network locations as Windows reports them.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/drives.h"
#include "core/platform.h"
#include "support/test_support.h"

namespace virtak {
namespace {

using namespace std::string_literals;

void put_u32(std::string& b, std::size_t pos, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[pos + i] = static_cast<char>(v >> (8 * i));
}

// A shortcut whose LinkInfo holds either a network share or a local base
// path, followed by the common path suffix.
std::string shortcut(std::string_view share, std::string_view base, std::string_view suffix) {
  std::string b(76 + 28, '\0');
  put_u32(b, 0, 76);
  b[20] = 0x02;  // HasLinkInfo
  constexpr std::size_t li = 76;
  if (!base.empty()) {
    b[li + 8] = 0x01;
    put_u32(b, li + 16, static_cast<std::uint32_t>(b.size() - li));
    b += std::string(base) + '\0';
  } else {
    b[li + 8] = 0x02;
    const std::size_t n = b.size();
    put_u32(b, li + 20, static_cast<std::uint32_t>(n - li));
    b.resize(n + 20, '\0');
    put_u32(b, n + 8, 20);
    b += std::string(share) + '\0';
  }
  put_u32(b, li + 24, static_cast<std::uint32_t>(b.size() - li));
  b += std::string(suffix) + '\0';
  return b;
}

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
  put("Projects\\target.lnk", shortcut("\\\\nas\\projects\\", "", "2024\\" + word->first));
  put("Team share.lnk", shortcut("\\\\nas\\team", "", ""));
  put("Same in capitals.lnk", shortcut("\\\\NAS\\PROJECTS", "", "2024\\" + word->first));
  put("Drive.lnk", shortcut("", "C:", ""));
  put("Root.lnk.lnk", shortcut("", "C:", "\\"));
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
