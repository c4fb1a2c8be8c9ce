// The catalog over the real file system, environment and executable path.
#include <gtest/gtest.h>

#include "base/platform.h"
#include "search/catalog.h"
#include "support/test_support.h"

namespace virtak {
namespace {

TEST(AppCatalogWin, ListsAStartMenuShortcut) {
  test::TempDir tmp;
  std::string programs = tmp.file("pd\\Microsoft\\Windows\\Start Menu\\Programs\\게임");
  ASSERT_TRUE(create_directories(programs));
  std::string shortcut = join_path(programs, "카카오톡.lnk");
  test::write_text(shortcut, "");
  test::ScopedEnv program_data("ProgramData", tmp.file("pd"));
  test::ScopedEnv appdata("APPDATA", tmp.file("ad"));  // does not exist

  AppCatalog cat = app_catalog();
  ASSERT_EQ(cat.entries->size(), 22u);
  IndexEntry e = cat.entries->entry(21);
  EXPECT_EQ(e.path, shortcut);
  EXPECT_EQ(entry_name(e), "카카오톡");
  EXPECT_EQ(e.category, category::kApps);
  EXPECT_EQ(cat.known_names.count("카카오톡"), 1u);

  std::optional<std::string_view> own = cat.entries->entry(18).icon;  // the program's own path
  ASSERT_TRUE(own);
  EXPECT_TRUE(own->ends_with("unit_tests.exe")) << *own;
}

}  // namespace
}  // namespace virtak
