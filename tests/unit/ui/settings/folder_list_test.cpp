/*
 * Tests the folder-list helpers, which edit a plain vector of path strings in place. add_folder
 * skips a path that is already listed when compared without regard to letter case,
 * remove_selected_folder removes the selected entry only if its index is in range, and
 * restore_default_folders appends whichever defaults are missing. Each helper reports whether it
 * changed the list, or how much it changed.
 */
#include "ui/settings/folder_list.h"

#include <gtest/gtest.h>

namespace virtak {
namespace {

using List = std::vector<std::string>;

// A path that only extends a listed one, such as a subfolder, is not a duplicate. Only whole-path
// matches that differ in ASCII letter case are skipped.
TEST(FolderList, AddingSkipsAPathListedWithOtherLetterCase) {
  List list = {"C:\\Work"};
  EXPECT_FALSE(add_folder(list, "c:\\work"));
  EXPECT_FALSE(add_folder(list, "C:\\WORK"));
  EXPECT_TRUE(add_folder(list, "C:\\Work\\2024"));
  EXPECT_TRUE(add_folder(list, "\\\\nas\\사진"));
  EXPECT_FALSE(add_folder(list, "\\\\NAS\\사진"));
  EXPECT_EQ(list, (List{"C:\\Work", "C:\\Work\\2024", "\\\\nas\\사진"}));
}

// Each case lists the selection and the list expected afterwards. An index at or past the end
// removes nothing, yet the selection is still cleared.
TEST(FolderList, RemovingClearsTheSelectionAndRemovesOnlyAnEntryItNames) {
  struct Case {
    std::optional<std::size_t> selection;
    List left;
  } cases[] = {
      {std::nullopt, {"A", "B", "C"}},
      {0, {"B", "C"}},
      {1, {"A", "C"}},
      {2, {"A", "B"}},
      {3, {"A", "B", "C"}},  // past the end after an outside change
      {99, {"A", "B", "C"}},
  };
  for (const Case& c : cases) {
    List list = {"A", "B", "C"};
    std::optional<std::size_t> selection = c.selection;
    const bool removed = remove_selected_folder(list, selection);
    // Removal is reported only when exactly one entry went, which leaves two of the three.
    EXPECT_EQ(removed, c.left.size() == 2);
    EXPECT_EQ(list, c.left);
    EXPECT_FALSE(selection.has_value());
  }
}

// Missing defaults go after the existing entries, in the order of the defaults, and user entries
// keep their places. For example, "two removed, one added" starts with 3 entries and ends with 5,
// so 2 are reported.
TEST(FolderList, RestoringAppendsTheMissingDefaultsInTheirOrder) {
  const List defaults = {"C:\\Windows", "C:\\Program Files", "C:\\ProgramData", "C:\\Users\\kim\\AppData"};
  struct Case {
    const char* what;
    List before;
    List after;
  } cases[] = {
      {"intact", defaults, defaults},
      {"two removed, one added",
       {"C:\\Windows", "C:\\ProgramData", "D:\\Private"},
       {"C:\\Windows", "C:\\ProgramData", "D:\\Private", "C:\\Program Files", "C:\\Users\\kim\\AppData"}},
      {"other letter case counts as listed",
       {"c:\\windows", "C:\\PROGRAM FILES", "c:\\programdata", "c:\\users\\kim\\appdata"},
       {"c:\\windows", "C:\\PROGRAM FILES", "c:\\programdata", "c:\\users\\kim\\appdata"}},
      {"empty", {}, defaults},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    List list = c.before;
    // The return value is the number of entries appended, which here equals the growth of the
    // list.
    EXPECT_EQ(restore_default_folders(list, defaults), c.after.size() - c.before.size());
    EXPECT_EQ(list, c.after);
  }
}

}  // namespace
}  // namespace virtak
