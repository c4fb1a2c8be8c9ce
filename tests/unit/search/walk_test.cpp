/*
 * Checks how folder trees become index chunks. index_dir_filter decides per listed item whether it
 * is kept, is_excluded_folder matches paths against settings normalized by normalize_folder_paths,
 * and file_extension with category_for_extension assigns categories. walk_root then runs against a
 * FakeTree, which records each directory it lists in listed and counts the entries it hands out in
 * entries_read, so tests can check both the entries produced and how far the walk read. Deadlines
 * are tested by injecting a counting clock through WalkOptions::now.
 */
#include "search/walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/unicode.h"
#include "support/fake_tree.h"

namespace virtak {
namespace {

using test::FakeTree;
using test::paths;
using Clock = std::chrono::steady_clock;

// Short names for the attribute bits used in the cases.
constexpr std::uint32_t kHidden = kAttrHidden;
constexpr std::uint32_t kSystem = kAttrSystem;

// Name, path and category of one entry, compared as a whole so a chunk can be checked with one
// EXPECT_EQ.
struct Row {
  std::string name, path;
  Category category;
  bool operator==(const Row& o) const { return name == o.name && path == o.path && category == o.category; }
};

// Lets gtest print a Row readably when a comparison fails.
void PrintTo(const Row& r, std::ostream* os) {
  *os << "{" << r.name << ", " << r.path << ", " << int(r.category) << "}";
}

// Reads every entry of a chunk in order; each must have is_file set, folders and the root
// included.
std::vector<Row> rows(const ChunkPtr& chunk) {
  std::vector<Row> out;
  for (std::size_t i = 0; i < chunk->size(); ++i) {
    IndexEntry e = chunk->entry(i);
    EXPECT_TRUE(e.is_file);
    out.push_back({std::string(entry_name(e)), std::string(e.path), e.category});
  }
  return out;
}

// A depth of 10 is deeper than any tree here, so only tests passing their own depth are limited by
// it.
WalkOptions opts(std::uint64_t depth = 10) {
  WalkOptions o;
  o.depth = depth;
  return o;
}

// True when the walk asked the tree to list dir.
bool was_listed(const FakeTree& t, const std::string& dir) {
  return std::find(t.listed.begin(), t.listed.end(), dir) != t.listed.end();
}

// Positional DirItem: name, path, a folder flag, a link flag (the link cases below set it) and
// attributes; folders always carry kAttrDirectory.
DirItem folder(std::string name, std::string path, std::uint32_t attrs = 0) {
  return {std::move(name), std::move(path), true, false, kAttrDirectory | attrs};
}
DirItem plain(std::string name, std::string path, std::uint32_t attrs = 0) {
  return {std::move(name), std::move(path), false, false, attrs};
}

TEST(IndexDirFilter, Decisions) {
  // Given already normalized, lower case and without a trailing backslash, so "D:\Work" below
  // matches without regard to case.
  const std::vector<std::string> excluded = {"d:\\work"};
  struct Case {
    DirItem item;
    bool keep;
  } cases[] = {
      {folder("Projects", "D:\\Projects"), true},
      {folder("AppData", "C:\\Users\\kim\\AppData"), false},
      {folder("Node_Modules", "D:\\p\\Node_Modules"), false},
      {folder("System Volume Information", "D:\\System Volume Information"), false},
      {folder("Windows.old", "C:\\Windows.old"), false},
      {folder("OneDrive - Company", "C:\\Users\\kim\\OneDrive - Company"), false},
      {folder("$Recycle.Bin", "C:\\$Recycle.Bin"), false},
      {folder(".git", "D:\\p\\.git"), false},
      {folder("~tmp", "D:\\~tmp"), false},
      {folder("Secret", "D:\\Secret", kHidden), false},
      {folder("Boot", "D:\\Boot", kSystem), false},
      // Name rules for folders only; the leading characters apply to files too.
      {plain("appdata", "D:\\appdata"), true},
      {plain("node_modules", "D:\\node_modules"), true},
      {plain("OneDrive.txt", "D:\\OneDrive.txt"), true},
      {plain("hidden.txt", "D:\\hidden.txt", kHidden | kSystem), true},
      {plain(".profile", "D:\\.profile"), false},
      {plain("~$report.docx", "D:\\~$report.docx"), false},
      // Links are kept (they give no entry and are never followed).
      {DirItem{"AppData", "D:\\AppData", true, true, kAttrDirectory | kHidden | 0x400}, true},
      {DirItem{".link", "D:\\.link", true, true, kAttrDirectory | 0x400}, false},
      // Excluded folders: the folder itself and everything below, not a longer name.
      {folder("Work", "D:\\Work"), false},
      {folder("x", "D:\\Work\\x"), false},
      {folder("Workshop", "D:\\Workshop"), true},
      {plain("Work", "D:\\Work"), true},
      // A drive root has no name: its path stands in for it.
      {folder("", "C:\\"), true},
      {folder("", "C:\\", kHidden | kSystem), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(index_dir_filter(c.item, excluded), c.keep) << c.item.path;
  }
}

TEST(IndexDirFilter, ExcludedFolderMatching) {
  // Normalizing lower-cases, drops every trailing backslash and turns "C:\" into "c:"; the blank
  // entry is kept as it is.
  const std::vector<std::string> excluded = normalize_folder_paths({"D:\\Work\\\\", "C:\\", "", "\\\\NAS\\Share\\"});
  EXPECT_EQ(excluded, (std::vector<std::string>{"d:\\work", "c:", "", "\\\\nas\\share"}));
  struct Case {
    const char* path;
    bool excluded;
  } cases[] = {
      {"D:\\WORK", true},
      {"d:\\work\\", true},
      {"D:\\Work\\a\\b", true},
      {"D:\\Workshop", false},
      {"D:\\Wor", false},
      {"C:\\Users", true},
      {"\\\\nas\\share\\x", true},
      {"\\\\nas\\shared", false},
      // A blank entry must not swallow every UNC path.
      {"\\\\other\\docs", false},
  };
  // A path matches an entry when it equals it or continues with a backslash, ignoring case and a
  // trailing backslash: "D:\Workshop" and "D:\Wor" do not match "d:\work".
  for (const Case& c : cases) EXPECT_EQ(is_excluded_folder(c.path, excluded), c.excluded) << c.path;
  // Lower-casing reaches non-ASCII letters too.
  EXPECT_EQ(normalize_folder_paths({"É:\\ÜBER\\"}), std::vector<std::string>{"é:\\über"});
}

TEST(FileCategory, ExtensionTable) {
  // Extensions come from the last dot and are lower-cased; a name with no dot or only leading dots
  // has none, while a trailing dot gives an empty one. Executables and .url files fall under
  // kOther, .lnk and .appref-ms under kApps.
  struct Case {
    const char* name;
    std::optional<std::string> ext;
    Category category;
  } cases[] = {
      {"report.PDF", "pdf", category::kPdf},
      {"archive.tar.gz", "gz", category::kOther},
      {"README", std::nullopt, category::kOther},
      {".profile", std::nullopt, category::kOther},
      {"..", std::nullopt, category::kOther},
      {"trailing.", "", category::kOther},
      {"x.lnk", "lnk", category::kApps},
      {"Setup.appref-ms", "appref-ms", category::kApps},
      {"link.url", "url", category::kOther},
      {"notes.Md", "md", category::kDocuments},
      {"보고서.HWPX", "hwpx", category::kDocuments},
      {"budget.xlsm", "xlsm", category::kSpreadsheets},
      {"deck.key", "key", category::kPresentations},
      {"photo.HEIC", "heic", category::kImages},
      {"clip.WebM", "webm", category::kVideos},
      {"song.flac", "flac", category::kMusic},
      {"tool.exe", "exe", category::kOther},
  };
  for (const Case& c : cases) {
    std::optional<std::string> ext = file_extension(c.name);
    EXPECT_EQ(ext, c.ext) << c.name;
    // A missing extension is looked up as the empty string, which maps to kOther.
    EXPECT_EQ(category_for_extension(ext.value_or("")), c.category) << c.name;
  }
}

TEST(WalkRoot, FilesGetCategoriesAndShortcutsLoseTheirExtension) {
  FakeTree t;
  t.dir("D:\\R")
      .file("D:\\R\\Notepad.lnk")
      .file("D:\\R\\Tool.LNK")
      .file("D:\\R\\Foo.url")
      .file("D:\\R\\Setup.appref-ms")
      .file("D:\\R\\notepad.appref-ms")
      .file("D:\\R\\report.PDF")
      .file("D:\\R\\archive.tar.gz")
      .file("D:\\R\\README")
      .file("D:\\R\\.profile")
      .file("D:\\R\\보고서.hwp");
  // Lower-case names: Notepad.lnk and Tool.LNK match them and vanish below, while
  // notepad.appref-ms stays, so only .lnk shortcuts are dropped by this set.
  std::unordered_set<std::string> known = {"notepad", "tool"};
  WalkOptions o = opts();
  o.known_names = &known;
  // The root comes first as a kFolders entry, .url shortcuts lose their extension too, and
  // .profile is dropped for its leading dot.
  EXPECT_EQ(rows(walk_root(t, "D:\\R", o)), (std::vector<Row>{
                                                {"R", "D:\\R", category::kFolders},
                                                {"Foo", "D:\\R\\Foo.url", category::kOther},
                                                {"Setup.appref-ms", "D:\\R\\Setup.appref-ms", category::kApps},
                                                {"notepad.appref-ms", "D:\\R\\notepad.appref-ms", category::kApps},
                                                {"report.PDF", "D:\\R\\report.PDF", category::kPdf},
                                                {"archive.tar.gz", "D:\\R\\archive.tar.gz", category::kOther},
                                                {"README", "D:\\R\\README", category::kOther},
                                                {"보고서.hwp", "D:\\R\\보고서.hwp", category::kDocuments},
                                            }));

  // Without known names the shortcut stays, without ".lnk", located in its path.
  ChunkPtr all = walk_root(t, "D:\\R", opts());
  // Index 1 because the root holds index 0.
  IndexEntry e = all->entry(1);
  EXPECT_EQ(entry_name(e), "Notepad");
  EXPECT_EQ(e.category, category::kApps);
  // With no stored name the display name is taken from the path.
  EXPECT_FALSE(e.name.has_value());
  EXPECT_EQ(e.name_lower, "notepad");
  // Each Hangul syllable becomes its leading consonant and the rest stays: "보고서.hwp" gives
  // "ㅂㄱㅅ.hwp".
  EXPECT_EQ(all->entry(all->size() - 1).initials, std::optional<std::string_view>("ㅂㄱㅅ.hwp"));
}

TEST(WalkRoot, MissingRootGivesNothingAndEmptyRootOnlyItself) {
  FakeTree t;
  t.dir("D:\\Empty");
  // A missing root is not even listed.
  EXPECT_TRUE(walk_root(t, "D:\\Missing", opts())->empty());
  EXPECT_EQ(t.listed.size(), 0u);

  ChunkPtr c = walk_root(t, "D:\\Empty", opts());
  ASSERT_EQ(c->size(), 1u);
  IndexEntry root = c->entry(0);
  EXPECT_EQ(root.path, "D:\\Empty");
  EXPECT_EQ(entry_name(root), "Empty");
  EXPECT_FALSE(root.name.has_value());  // a slice of the path
  EXPECT_EQ(root.category, category::kFolders);
  EXPECT_TRUE(root.is_file);
}

TEST(WalkRoot, DepthLimit) {
  FakeTree t;
  t.dir("D:\\R\\a").file("D:\\R\\a\\deep.txt").file("D:\\R\\top.txt");
  // Depths 0 and 1 both open only the root: folder a becomes an entry but is never listed, so
  // deep.txt is missing.
  for (std::uint64_t depth : {0, 1}) {
    t.listed.clear();
    EXPECT_EQ(paths(walk_root(t, "D:\\R", opts(depth))),
              (std::vector<std::string>{"D:\\R", "D:\\R\\a", "D:\\R\\top.txt"}))
        << depth;
    EXPECT_FALSE(was_listed(t, "D:\\R\\a")) << depth;
  }
  // At depth 2 folder a is opened and its file follows it, before the root's next file.
  EXPECT_EQ(paths(walk_root(t, "D:\\R", opts(2))),
            (std::vector<std::string>{"D:\\R", "D:\\R\\a", "D:\\R\\a\\deep.txt", "D:\\R\\top.txt"}));
}

TEST(WalkRoot, EntryLimitCountsTheRoot) {
  FakeTree t;
  t.file("D:\\R\\1.txt").file("D:\\R\\2.txt").file("D:\\R\\3.txt");
  // The root is always kept and counts toward the cap: 0 and 1 give one entry, 3 gives three, and
  // 5 is held to the four entries that exist.
  for (std::uint64_t max : {0, 1, 3, 4, 5}) {
    WalkOptions o = opts();
    o.max_entries = max;
    EXPECT_EQ(walk_root(t, "D:\\R", o)->size(), std::clamp<std::uint64_t>(max, 1, 4)) << max;
  }
}

TEST(WalkRoot, HiddenAndSystemFoldersArePrunedUnlisted) {
  FakeTree t;
  t.dir("D:\\R\\Secret", kHidden)
      .file("D:\\R\\Secret\\inside.txt")
      .dir("D:\\R\\Sys", kSystem)
      .file("D:\\R\\Sys\\inside.txt")
      .dir("D:\\R\\node_modules\\lib")
      .file("D:\\R\\shy.txt", kHidden)
      .file("D:\\R\\node_modules.txt");
  // Hidden and system folders and node_modules are left out and never listed, while a hidden file
  // and a file named node_modules.txt stay.
  EXPECT_EQ(paths(walk_root(t, "D:\\R", opts())),
            (std::vector<std::string>{"D:\\R", "D:\\R\\shy.txt", "D:\\R\\node_modules.txt"}));
  EXPECT_EQ(t.listed, std::vector<std::string>{"D:\\R"});
}

TEST(WalkRoot, RootIsJudgedOnlyByTheExcludedList) {
  FakeTree t;
  t.dir("C:\\", kHidden | kSystem).label("C:\\", "로컬 디스크 (C:)");
  t.dir("C:\\Users\\kim").dir("C:\\ProgramData", kHidden);
  t.dir("D:\\.notes").file("D:\\.notes\\todo.md");
  t.dir("D:\\AppData", kHidden | kSystem).file("D:\\AppData\\x.txt");

  // The hidden, system drive root is still opened, but its hidden child ProgramData is pruned.
  ChunkPtr drive = walk_root(t, "C:\\", opts());
  EXPECT_EQ(paths(drive), (std::vector<std::string>{"C:\\", "C:\\Users", "C:\\Users\\kim"}));
  IndexEntry root = drive->entry(0);
  // The volume label becomes the root's name; its initials are lower-cased, so "(C:)" turns into
  // "(c:)".
  EXPECT_EQ(root.name, std::optional<std::string_view>("로컬 디스크 (C:)"));
  EXPECT_EQ(root.initials, std::optional<std::string_view>("ㄹㅋ ㄷㅅㅋ (c:)"));

  // A root with a leading dot is opened normally, and so is the hidden, system root AppData,
  // giving itself plus x.txt.
  EXPECT_EQ(rows(walk_root(t, "D:\\.notes", opts())),
            (std::vector<Row>{{".notes", "D:\\.notes", category::kFolders},
                              {"todo.md", "D:\\.notes\\todo.md", category::kDocuments}}));
  EXPECT_EQ(walk_root(t, "D:\\AppData", opts())->size(), 2u);

  // An excluded root stays findable itself but is never opened.
  t.listed.clear();
  WalkOptions o = opts();
  o.excluded = normalize_folder_paths({"D:\\.Notes\\"});
  EXPECT_EQ(paths(walk_root(t, "D:\\.notes", o)), std::vector<std::string>{"D:\\.notes"});
  // A drive-level entry excludes every root on that drive.
  o.excluded = {"d:"};
  EXPECT_EQ(paths(walk_root(t, "D:\\.notes", o)), std::vector<std::string>{"D:\\.notes"});
  // Neither excluded walk listed anything.
  EXPECT_TRUE(t.listed.empty());
}

TEST(WalkRoot, ExcludedFolderPrunesItsTreeButNotLongerNames) {
  FakeTree t;
  t.dir("D:\\Work\\x").file("D:\\Work\\x\\a.txt").file("D:\\Workshop\\b.txt");
  WalkOptions o = opts();
  o.excluded = {"d:\\work"};
  // Work and its subtree vanish; Workshop and its file stay.
  EXPECT_EQ(paths(walk_root(t, "D:\\", o)), (std::vector<std::string>{"D:\\", "D:\\Workshop", "D:\\Workshop\\b.txt"}));
  EXPECT_FALSE(was_listed(t, "D:\\Work"));
}

TEST(WalkRoot, LinksGiveNothingAndAreNotFollowed) {
  FakeTree t;
  t.dir("D:\\R").link("D:\\R\\junction").file("D:\\R\\junction\\inside.txt");
  t.link("D:\\R\\file-link.txt", false).file("D:\\R\\real.txt");
  // Neither link gives an entry, and only the root is listed.
  EXPECT_EQ(paths(walk_root(t, "D:\\R", opts())), (std::vector<std::string>{"D:\\R", "D:\\R\\real.txt"}));
  EXPECT_EQ(t.listed, std::vector<std::string>{"D:\\R"});

  // A root the user named is followed even when it is a link.
  EXPECT_EQ(paths(walk_root(t, "D:\\R\\junction", opts())),
            (std::vector<std::string>{"D:\\R\\junction", "D:\\R\\junction\\inside.txt"}));
}

TEST(WalkRoot, UnreadableFoldersAndEntriesAreSkipped) {
  FakeTree t;
  t.dir("D:\\R\\locked").unlistable("D:\\R\\locked").file("D:\\R\\a.txt");
  t.unreadable_entries("D:\\R\\some", 3).file("D:\\R\\some\\b.txt");
  // The unlistable folder still appears as an entry; the three unreadable entries in "some" are
  // skipped without losing b.txt.
  EXPECT_EQ(paths(walk_root(t, "D:\\R", opts())),
            (std::vector<std::string>{"D:\\R", "D:\\R\\locked", "D:\\R\\a.txt", "D:\\R\\some", "D:\\R\\some\\b.txt"}));

  // A root that exists but cannot be listed still yields itself.
  EXPECT_EQ(paths(walk_root(t, "D:\\R\\locked", opts())), std::vector<std::string>{"D:\\R\\locked"});
}

TEST(WalkRoot, NameThatIsNotValidUnicodeKeepsItsFiles) {
  // "a", an unpaired surrogate, "b": listed and opened by its exact UTF-16,
  // shown and matched with U+FFFD.
  std::u16string exact16 = u"D:\\R\\a";
  exact16 += char16_t{0xD800};
  exact16 += u'b';
  // WTF-8 keeps the lone surrogate, so the stored path converts back to the exact UTF-16, as the
  // check on path(1) shows.
  const std::string exact = utf16_to_wtf8(exact16);
  const std::string shown = "a\uFFFDb";
  FakeTree t;
  t.dir(exact).file(exact + "\\inside.txt");

  ChunkPtr c = walk_root(t, "D:\\R", opts());
  ASSERT_EQ(paths(c), (std::vector<std::string>{"D:\\R", exact, exact + "\\inside.txt"}));
  EXPECT_EQ(wtf8_to_utf16(c->path(1)), exact16);
  // Display and lower-case names show U+FFFD where the surrogate was.
  EXPECT_EQ(entry_name(c->entry(1)), shown);
  EXPECT_EQ(c->entry(1).name_lower, shown);
  EXPECT_EQ(entry_name(c->entry(2)), "inside.txt");

  // Excluded as the settings spell it.
  WalkOptions o = opts();
  // The setting uses the U+FFFD spelling, yet it excludes the folder whose real name holds the
  // surrogate.
  o.excluded = normalize_folder_paths({"D:\\R\\" + shown});
  EXPECT_EQ(paths(walk_root(t, "D:\\R", o)), std::vector<std::string>{"D:\\R"});
}

// A clock that reports `late` from its `switch_at`-th reading on.
struct FakeClock {
  int reads = 0;
  int switch_at = 1;
  Clock::time_point deadline = Clock::time_point{} + std::chrono::hours(1);
  // Each call counts a read; from the switch_at-th read on it returns one nanosecond past
  // deadline, before that exactly deadline. The lambda captures this, so the FakeClock must
  // outlive any walk using it.
  std::function<Clock::time_point()> fn() {
    return [this] {
      ++reads;
      return reads >= switch_at ? deadline + std::chrono::nanoseconds(1) : deadline;
    };
  }
};

TEST(WalkRoot, DeadlineIsCheckedEvery2048Items) {
  FakeTree t;
  for (int i = 0; i < 5000; ++i) t.file("D:\\R\\f" + std::to_string(i));

  // Items 1..2047 are taken, item 2048 finds the clock past the deadline.
  FakeClock late;
  WalkOptions o = opts();
  o.deadline = late.deadline;
  o.now = late.fn();
  // 2048 entries: the root plus files 1 to 2047, because the first clock reading, at item 2048, is
  // already late.
  EXPECT_EQ(walk_root(t, "D:\\R", o)->size(), 2048u);
  EXPECT_EQ(late.reads, 1);

  // On time at 2048 (exactly at the deadline is not past it), late at 4096.
  FakeClock second;
  second.switch_at = 2;
  o.now = second.fn();
  // 4096 entries: the root plus 4095 files, with readings at items 2048 and 4096.
  EXPECT_EQ(walk_root(t, "D:\\R", o)->size(), 4096u);
  EXPECT_EQ(second.reads, 2);

  // Without a deadline the clock is never read.
  FakeClock unused;
  o.deadline.reset();
  o.now = unused.fn();
  // 5001 is the root plus all 5000 files.
  EXPECT_EQ(walk_root(t, "D:\\R", o)->size(), 5001u);
  EXPECT_EQ(unused.reads, 0);
}

TEST(WalkRoot, DeadlineCountsErrorsButOnlyTestsItemsThatReachIt) {
  // Items: 1..2046 files, 2047 the folder, 2048 an unreadable entry (skipped
  // before the clock test), then the folder's files from 2049.
  FakeTree t;
  for (int i = 0; i < 2046; ++i) t.file("D:\\R\\f" + std::to_string(i));
  t.unreadable_entries("D:\\R\\sub", 1);
  for (int i = 0; i < 3000; ++i) t.file("D:\\R\\sub\\s" + std::to_string(i));

  FakeClock late;
  WalkOptions o = opts();
  o.deadline = late.deadline;
  o.now = late.fn();
  ChunkPtr c = walk_root(t, "D:\\R", o);
  // Stopped at item 4096: the root plus items 1..4095 less the error.
  EXPECT_EQ(c->size(), 4095u);
  EXPECT_EQ(late.reads, 1);
  // Items 2049 to 4095 are the first 2047 files of sub, s0 through s2046.
  EXPECT_EQ(c->path(c->size() - 1), "D:\\R\\sub\\s2046");
}

TEST(WalkRoot, ListingIsReadOnlyAsFarAsTheWalkGoes) {
  FakeTree t;
  for (int i = 0; i < 10000; ++i) t.file("D:\\R\\f" + std::to_string(i));

  // The cap: 100 entries, the root included, need 99 files and one look past them.
  WalkOptions capped = opts();
  capped.max_entries = 100;
  EXPECT_EQ(walk_root(t, "D:\\R", capped)->size(), 100u);
  EXPECT_EQ(t.entries_read, 100u);

  // The deadline: item 2048 finds the clock late.
  t.entries_read = 0;
  FakeClock late;
  WalkOptions timed = opts();
  timed.deadline = late.deadline;
  timed.now = late.fn();
  EXPECT_EQ(walk_root(t, "D:\\R", timed)->size(), 2048u);
  // The 2048th file is read only to test the clock and is not kept, so reads equal the chunk size
  // of root plus 2047 files.
  EXPECT_EQ(t.entries_read, 2048u);
}

}  // namespace
}  // namespace virtak
