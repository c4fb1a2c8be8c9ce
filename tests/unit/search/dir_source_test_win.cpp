/*
 * Exercises WinDirectorySource and walk_root on real folders inside a temporary directory, created
 * through Win32 calls. The cases cover Hangul names, hidden items, paths longer than MAX_PATH,
 * names that are not valid UTF-16, long_path_form itself, stat of drive roots and missing paths,
 * and symbolic links. The helpers create folders and files through long_path_form, so trees deeper
 * than MAX_PATH can be built. Tree removes its walk folder before its TempDir cleans up the rest.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/wide_win.h"
#include "search/dir_source_win.h"
#include "search/walk.h"
#include "support/fake_tree.h"
#include "support/test_support.h"

namespace virtak {
namespace {

using test::paths;

// An ASSERT inside a void helper only returns from the helper, so the calling test keeps running
// after a failure here.
void make_dir(const std::string& path) { ASSERT_TRUE(CreateDirectoryW(long_path_form(path).c_str(), nullptr)) << path; }

void make_file(const std::string& path) {
  // CREATE_NEW fails if the file already exists, so each call makes a new empty file.
  HANDLE h =
      CreateFileW(long_path_form(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
  CloseHandle(h);
}

// TempDir's own clean-up cannot reach below MAX_PATH.
void remove_tree(const std::wstring& dir) {
  WIN32_FIND_DATAW fd;
  // The "\*" pattern lists every entry of dir.
  HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = fd.cFileName;
      // The "." and ".." entries are skipped so that the recursion does not revisit this folder or
      // its parent.
      if (name == L"." || name == L"..") continue;
      std::wstring child = dir + L"\\" + name;
      // A directory that is a reparse point is removed as the link itself and not recursed into,
      // so the contents of its target are left alone.
      bool link = (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
      if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !link) {
        remove_tree(child);
      } else if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveDirectoryW(child.c_str());
      } else {
        DeleteFileW(child.c_str());
      }
    } while (FindNextFileW(h, &fd));
    FindClose(h);
  }
  // Only an emptied folder can be removed; failures are ignored.
  RemoveDirectoryW(dir.c_str());
}

// Members are destroyed after the destructor body runs, so the long-path removal happens before
// tmp's own clean-up.
class Tree {
 public:
  // Removal uses the long form so that the deep folders made by the tests can be reached.
  ~Tree() { remove_tree(long_path_form(root())); }
  std::string root() const { return tmp.path() + "\\walk"; }
  test::TempDir tmp;
};

bool has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

TEST(WinDirectorySource, WalksHangulHiddenAndLongPaths) {
  Tree t;
  const std::string root = t.root();
  make_dir(root);
  make_file(root + "\\한글 문서.txt");
  make_dir(root + "\\Hidden");
  make_file(root + "\\Hidden\\inside.txt");
  // The hidden folder and the hidden file show that only hidden folders are pruned.
  ASSERT_TRUE(SetFileAttributesW(to_wide(root + "\\Hidden").c_str(), FILE_ATTRIBUTE_HIDDEN));
  make_file(root + "\\shy.txt");
  ASSERT_TRUE(SetFileAttributesW(to_wide(root + "\\shy.txt").c_str(), FILE_ATTRIBUTE_HIDDEN));

  std::string deep = root;
  // Eight folders of 40 characters each add 328 characters to root, which takes the file path past
  // MAX_PATH.
  for (int i = 0; i < 8; ++i) {
    deep += "\\" + std::string(40, static_cast<char>('a' + i));
    make_dir(deep);
  }
  const std::string deep_file = deep + "\\deep.txt";
  make_file(deep_file);
  ASSERT_GT(deep_file.size(), static_cast<std::size_t>(MAX_PATH));

  WinDirectorySource source;
  WalkOptions o;
  // A depth of 20 covers the nine levels down to deep.txt.
  o.depth = 20;
  ChunkPtr c = walk_root(source, root, o);
  std::vector<std::string> found = paths(c);

  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found[0], root);
  // The root entry is named after the last component of its path.
  EXPECT_EQ(entry_name(c->entry(0)), "walk");
  EXPECT_TRUE(has(found, root + "\\shy.txt"));
  EXPECT_FALSE(has(found, root + "\\Hidden"));
  EXPECT_FALSE(has(found, root + "\\Hidden\\inside.txt"));
  EXPECT_TRUE(has(found, deep_file));  // reported in its ordinary form

  auto hangul = std::find(found.begin(), found.end(), root + "\\한글 문서.txt");
  ASSERT_NE(hangul, found.end());
  IndexEntry e = c->entry(static_cast<std::size_t>(hangul - found.begin()));
  EXPECT_EQ(entry_name(e), "한글 문서.txt");
  EXPECT_EQ(e.category, category::kDocuments);
  // Each Hangul syllable becomes its initial consonant, while spaces and the extension stay as
  // they are.
  EXPECT_EQ(e.initials, std::optional<std::string_view>("ㅎㄱ ㅁㅅ.txt"));

  // root, shy.txt, the Hangul file, eight folders and the deep file.
  EXPECT_EQ(c->size(), 12u);
}

// Appending 0xD800 followed by 'b' gives an unpaired surrogate. The walked path must convert back
// to exactly the same wide string, while the display name shows U+FFFD in its place.
TEST(WinDirectorySource, NamesThatAreNotValidUnicodeAreListedExactly) {
  Tree t;
  const std::string root = t.root();
  make_dir(root);
  std::wstring odd = to_wide(root) + L"\\a";
  odd += static_cast<wchar_t>(0xD800);
  odd += L'b';
  // Wine turns such a name into U+FFFD on its way to Linux and refuses it.
  if (!CreateDirectoryW(odd.c_str(), nullptr)) GTEST_SKIP() << "names with unpaired surrogates cannot be made here";
  HANDLE h = CreateFileW((odd + L"\\inside.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);

  WinDirectorySource source;
  WalkOptions o;
  // A depth of 2 reaches inside.txt, the third entry after root and the odd folder.
  o.depth = 2;
  ChunkPtr c = walk_root(source, root, o);
  ASSERT_EQ(c->size(), 3u);
  EXPECT_EQ(to_wide(c->path(1)), odd);
  EXPECT_EQ(to_wide(c->path(2)), odd + L"\\inside.txt");
  EXPECT_EQ(entry_name(c->entry(1)), "a\uFFFDb");
}

// Wine lists paths beyond MAX_PATH even without the prefix, so the form itself
// is checked here.
TEST(WinDirectorySource, LongPathForm) {
  struct Case {
    const char* path;
    const wchar_t* expected;
  } cases[] = {
      {"C:\\Users\\kim", L"\\\\?\\C:\\Users\\kim"},
      {"c:\\", L"\\\\?\\c:\\"},
      {"C:\\Data\\", L"\\\\?\\C:\\Data"},
      {"C:\\자료\\보고서", L"\\\\?\\C:\\자료\\보고서"},
      {"\\\\nas\\share", L"\\\\?\\UNC\\nas\\share\\"},
      {"\\\\nas\\share\\docs\\", L"\\\\?\\UNC\\nas\\share\\docs"},
      {"\\\\?\\C:\\x", L"\\\\?\\C:\\x"},
      // Forms the prefix would take literally are cleaned up by the system first.
      {"C:/Data/sub", L"\\\\?\\C:\\Data\\sub"},
      {"C:\\Data\\..\\Other", L"\\\\?\\C:\\Other"},
      {"C:\\Data\\.\\x", L"\\\\?\\C:\\Data\\x"},
      {"\\\\nas\\share\\a\\..\\b", L"\\\\?\\UNC\\nas\\share\\b"},
  };
  for (const Case& c : cases) EXPECT_EQ(long_path_form(c.path), c.expected) << c.path;
}

TEST(WinDirectorySource, StatOfRootsAndMissingPaths) {
  WinDirectorySource source;
  // A drive root has an empty name and its path is returned as given.
  std::optional<DirItem> drive = source.stat("C:\\");
  ASSERT_TRUE(drive);
  EXPECT_TRUE(drive->is_dir);
  EXPECT_FALSE(drive->is_symlink);
  EXPECT_EQ(drive->name, "");
  EXPECT_EQ(drive->path, "C:\\");

  test::TempDir tmp;
  // With a trailing backslash, the name is still the last component and contains no separator.
  std::optional<DirItem> folder = source.stat(tmp.path() + "\\");
  ASSERT_TRUE(folder);
  EXPECT_TRUE(folder->is_dir);
  EXPECT_FALSE(folder->name.empty());
  EXPECT_EQ(folder->name.find('\\'), std::string::npos);

  EXPECT_FALSE(source.stat(tmp.path() + "\\missing"));
  // A root that does not exist yields an empty chunk rather than a failure.
  EXPECT_TRUE(walk_root(source, tmp.path() + "\\missing", WalkOptions{})->empty());

  // A path the system has to clean up first still works.
  EXPECT_TRUE(source.stat(tmp.path() + "\\.\\sub\\..\\"));
}

TEST(WinDirectorySource, LinksAreNotFollowed) {
  Tree t;
  const std::string root = t.root();
  make_dir(root);
  make_dir(root + "\\target");
  make_file(root + "\\target\\x.txt");
  std::wstring link = to_wide(root + "\\link");
  CreateSymbolicLinkW(link.c_str(), to_wide(root + "\\target").c_str(),
                      SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
  DWORD attrs = GetFileAttributesW(link.c_str());
  // Wine reports success without making anything; Windows without the right
  // privilege refuses.
  if (attrs == INVALID_FILE_ATTRIBUTES || !(attrs & FILE_ATTRIBUTE_REPARSE_POINT)) {
    GTEST_SKIP() << "symbolic links cannot be created here";
  }

  WinDirectorySource source;
  // The folder is listed directly so that the link's own item can be inspected.
  std::unique_ptr<DirListing> listing = source.list(root);
  ASSERT_TRUE(listing);
  std::optional<DirItem> link_item;
  // The loop ends at the end of the listing or once the link is found; item is reused for each
  // step.
  for (DirItem item; !link_item && listing->next(item) != DirListing::Step::End;) {
    if (item.name == "link") link_item = item;
  }
  ASSERT_TRUE(link_item);
  EXPECT_TRUE(link_item->is_symlink);

  WalkOptions o;
  o.depth = 5;
  // The walk neither lists the link nor descends into it; its target is reached only by its real
  // path.
  EXPECT_EQ(paths(walk_root(source, root, o)),
            (std::vector<std::string>{root, root + "\\target", root + "\\target\\x.txt"}));
}

}  // namespace
}  // namespace virtak
