/*
 * Checks the environment expansion used for icon paths and the application catalog built by
 * app_catalog, using fake_env lookups and a FakeTree instead of the real machine. The catalog
 * always begins with the same 21 built-in system entries at fixed indexes, with icons expanded
 * from windir and LOCALAPPDATA or set to the program's own path. Start Menu shortcuts found under
 * the ProgramData and APPDATA folders follow from index 21 on. known_names collects the lower-case
 * name of every entry, so the tests compare it against the names read back from the entries
 * themselves.
 */
#include "search/catalog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/fake_tree.h"
#include "support/test_support.h"

namespace virtak {
namespace {

using test::fake_env;

// The rows show that only the exact-case tokens windir, ProgramFiles and LOCALAPPDATA are
// replaced, and that an unset token becomes nothing. Tokens are handled in a fixed order, so text
// inserted for LOCALAPPDATA still has ProgramFiles replaced but keeps %windir%. The row
// "%%windir%%" gives "%C:\Windows%" because the stray percent signs stay as they are.
TEST(ExpandEnvVars, Table) {
  // LOCALAPPDATA's value holds an earlier and a later token.
  const EnvLookup full = fake_env({{"windir", "C:\\Windows"},
                                   {"LOCALAPPDATA", "%windir%|%ProgramFiles%"},
                                   {"ProgramFiles", "C:\\PF"},
                                   {"TEMP", "C:\\Temp"}});
  // With nothing set, every token is dropped, so "%windir%\x" becomes "\x".
  const EnvLookup empty = fake_env({});
  // The value contains its own token, which shows that an inserted value is not expanded again.
  const EnvLookup self = fake_env({{"windir", "[%windir%]"}});
  // Rows hold a pointer so that the three lookups above are shared rather than rebuilt for each
  // row.
  struct Case {
    const EnvLookup* env;
    const char* in;
    const char* out;
  } cases[] = {
      {&full, "%windir%\\x", "C:\\Windows\\x"},
      {&full, "%windir%%windir%", "C:\\WindowsC:\\Windows"},
      {&full, "%%windir%%", "%C:\\Windows%"},
      {&full, "%LOCALAPPDATA%", "%windir%|C:\\PF"},  // inserted text is searched for later tokens only
      {&full, "%WINDIR%\\x", "%WINDIR%\\x"},         // exact case
      {&full, "%TEMP%\\x", "%TEMP%\\x"},             // not one of the three
      {&full, "%windir", "%windir"},
      {&full, "", ""},
      {&empty, "%windir%\\x", "\\x"},
      {&self, "%windir%%windir%", "[%windir%][%windir%]"},  // a value is not searched for its own token
      {&empty, "a%ProgramFiles%b%LOCALAPPDATA%c", "abc"},
  };
  // The input is streamed into the failure message so that a failing row can be identified.
  for (const Case& c : cases) EXPECT_EQ(expand_env_vars(c.in, *c.env), c.out) << c.in;
}

// Pins down all 21 built-ins in order: display name, keywords, launch target, icon, the kSystem
// category and not being a file. The icons come from windir or LOCALAPPDATA, except the last
// three, which use the own path. The recycle bin's icon is the bare windir folder.
TEST(AppCatalog, BuiltInEntries) {
  struct Row {
    const char* name;
    const char* keywords;
    const char* target;
    const char* icon;
  } rows[] = {
      {"설정", "settings windows 세팅 환경설정",
       "ms-settings:", "C:\\Windows\\ImmersiveControlPanel\\SystemSettings.exe"},
      {"파일 탐색기", "file explorer 탐색기", "explorer.exe", "C:\\Windows\\explorer.exe"},
      {"작업 관리자", "task manager taskmgr", "taskmgr.exe", "C:\\Windows\\System32\\Taskmgr.exe"},
      {"제어판", "control panel", "control.exe", "C:\\Windows\\System32\\control.exe"},
      {"명령 프롬프트", "cmd command prompt", "cmd.exe", "C:\\Windows\\System32\\cmd.exe"},
      {"Windows PowerShell", "powershell", "powershell.exe",
       "C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe"},
      {"Windows 터미널", "terminal wt", "wt.exe", "C:\\Users\\민지\\AppData\\Local\\Microsoft\\WindowsApps\\wt.exe"},
      {"메모장", "notepad", "notepad.exe", "C:\\Windows\\System32\\notepad.exe"},
      {"계산기", "calculator calc", "calc.exe", "C:\\Windows\\System32\\calc.exe"},
      {"그림판", "paint mspaint", "mspaint.exe", "C:\\Windows\\System32\\mspaint.exe"},
      {"캡처 도구", "snipping tool screenshot 스크린샷", "ms-screenclip:", "C:\\Windows\\System32\\SnippingTool.exe"},
      {"레지스트리 편집기", "regedit registry", "regedit.exe", "C:\\Windows\\regedit.exe"},
      {"장치 관리자", "device manager devmgmt", "devmgmt.msc", "C:\\Windows\\System32\\devmgmt.msc"},
      {"서비스", "services", "services.msc", "C:\\Windows\\System32\\services.msc"},
      {"디스크 관리", "disk management diskmgmt", "diskmgmt.msc", "C:\\Windows\\System32\\diskmgmt.msc"},
      {"시스템 정보", "system information msinfo", "msinfo32.exe", "C:\\Windows\\System32\\msinfo32.exe"},
      {"원격 데스크톱 연결", "remote desktop mstsc rdp", "mstsc.exe", "C:\\Windows\\System32\\mstsc.exe"},
      {"휴지통", "recycle bin trash", "shell:RecycleBinFolder", "C:\\Windows"},
      {"Virtak 설정", "virtak settings preferences 환경설정 비르탁 설정", "::virtak-settings",
       "C:\\Program Files\\Virtak\\Virtak.exe"},
      {"Virtak 종료", "virtak quit exit 끝내기 비르탁 종료", "::virtak-quit", "C:\\Program Files\\Virtak\\Virtak.exe"},
      {"Virtak 색인 다시 만들기", "virtak reindex rebuild index 재색인", "::virtak-reindex",
       "C:\\Program Files\\Virtak\\Virtak.exe"},
  };
  // An empty tree gives no Start Menu shortcuts, so the catalog holds only the built-ins.
  test::FakeTree tree;
  // The own path must not be expanded.
  EnvLookup env = fake_env({{"windir", "C:\\Windows"}, {"LOCALAPPDATA", "C:\\Users\\민지\\AppData\\Local"}});
  // The last three rows expect this exact string as their icon.
  AppCatalog cat = app_catalog(tree, env, "C:\\Program Files\\Virtak\\Virtak.exe");
  // This is an ASSERT so that the loop below never reads past the end of the catalog.
  ASSERT_EQ(cat.entries->size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    IndexEntry e = cat.entries->entry(i);
    SCOPED_TRACE(r.name);
    EXPECT_EQ(e.name, r.name);
    EXPECT_EQ(e.keywords, r.keywords);
    EXPECT_EQ(e.path, r.target);
    EXPECT_EQ(e.icon, r.icon);
    EXPECT_EQ(e.category, category::kSystem);
    EXPECT_FALSE(e.is_file);
    // Each built-in's lower-case name must be in known_names exactly once.
    EXPECT_EQ(cat.known_names.count(std::string(e.name_lower)), 1u);
  }
  // Equal sizes mean that no two built-ins share a lower-case name.
  EXPECT_EQ(cat.known_names.size(), std::size(rows));
  // Lower-casing affects ASCII letters such as "Windows PowerShell" and leaves the Hangul text
  // unchanged.
  EXPECT_EQ(cat.known_names.count("windows powershell"), 1u);
  EXPECT_EQ(cat.known_names.count("virtak 색인 다시 만들기"), 1u);
}

// Only windir is set and the own path is empty.
TEST(AppCatalog, IconsWithoutEnvironmentOrOwnPath) {
  test::FakeTree tree;
  AppCatalog cat = app_catalog(tree, fake_env({{"windir", "C:\\Windows"}}), "");
  // The built-ins are still all present when the environment is incomplete.
  ASSERT_EQ(cat.entries->size(), 21u);
  // The unset variable's token is removed, not kept.
  EXPECT_EQ(cat.entries->entry(6).icon, "\\Microsoft\\WindowsApps\\wt.exe");
  // Entries 0 to 17 still have an icon because their icons come from windir, which is set.
  for (std::size_t i = 0; i < 18; ++i) EXPECT_TRUE(cat.entries->entry(i).icon) << i;
  // Entries 18 to 20 are the three Virtak entries, so an empty own path leaves their icon absent
  // rather than empty.
  for (std::size_t i = 18; i < 21; ++i) EXPECT_FALSE(cat.entries->entry(i).icon) << i;
}

constexpr const char* kPD = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs";
constexpr const char* kAD = "C:\\Users\\민지\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs";

std::string pd(const std::string& rel) { return std::string(kPD) + "\\" + rel; }
std::string ad(const std::string& rel) { return std::string(kAD) + "\\" + rel; }

// The expected list shows the rules. Shortcuts with .lnk, .url or .appref-ms are accepted in any
// case, while .exe files, links and directories named like shortcuts are not. Names that repeat a
// built-in, begin with "Uninstall " or end in " 언인스톨" or " 제거" are dropped. Hidden folders are
// entered, and Deep6 is kept while Deep7 is not. An unlistable folder does not stop the walk, and
// a case-insensitive duplicate from APPDATA loses to the ProgramData shortcut.
TEST(AppCatalog, StartMenuShortcuts) {
  test::FakeTree tree;
  tree.file(pd("Windows PowerShell.lnk"))   // built-in name
      .file(pd("Accessories\\메모장.lnk"))  // built-in name
      .file(pd("Foo.exe"))                  // must not claim "foo"
      .file(pd("Foo.LNK"))
      .file(pd("Uninstall Foo.lnk"))
      .file(pd("Foo 언인스톨.lnk"))
      .file(pd("Foo 제거.lnk"))
      .file(pd("Foo제거.lnk"))  // no blank: kept
      .file(pd("Shared.lnk"))
      .file(pd("Web.url"))
      .file(pd("App.appref-ms"))
      .file(pd(".lnk"))             // a leading dot is no extension
      .file(pd("Kelvin.LN\u212A"))  // KELVIN SIGN lower-cases to k
      .link(pd("Linked.lnk"), false)
      .dir(pd("Folder.lnk"))
      .file(pd("Folder.lnk\\Inner.lnk"))
      .dir(pd("Hidden"), kAttrHidden | kAttrSystem)  // no folder filter here
      .file(pd("Hidden\\InHidden.lnk"))
      .file(pd("a\\b\\c\\d\\e\\Deep6.lnk"))
      .file(pd("a\\b\\c\\d\\e\\f\\Deep7.lnk"))
      .unlistable(pd("Locked"))
      .file(pd("After.lnk"))
      .file(ad("SHARED.lnk"))  // same lower-case name as the ProgramData one
      .file(ad("Mine.lnk"));
  EnvLookup env = fake_env({{"ProgramData", "C:\\ProgramData"}, {"APPDATA", "C:\\Users\\민지\\AppData\\Roaming"}});
  AppCatalog cat = app_catalog(tree, env, "C:\\V.exe");

  struct Expected {
    const char* name;
    std::string path;
  } expected[] = {
      {"Foo", pd("Foo.LNK")},
      {"Foo제거", pd("Foo제거.lnk")},
      {"Shared", pd("Shared.lnk")},
      {"Web", pd("Web.url")},
      {"App", pd("App.appref-ms")},
      {"Kelvin", pd("Kelvin.LN\u212A")},
      {"Inner", pd("Folder.lnk\\Inner.lnk")},
      {"InHidden", pd("Hidden\\InHidden.lnk")},
      {"Deep6", pd("a\\b\\c\\d\\e\\Deep6.lnk")},
      {"After", pd("After.lnk")},
      {"Mine", ad("Mine.lnk")},
  };
  // The 21 built-ins come first, then the 11 accepted shortcuts in walk order, ProgramData before
  // APPDATA.
  ASSERT_EQ(cat.entries->size(), 21 + std::size(expected));
  std::unordered_set<std::string> names;
  // The expected set starts from the built-ins' lower-case names.
  for (std::size_t i = 0; i < 21; ++i) names.insert(std::string(cat.entries->name_lower(i)));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    IndexEntry e = cat.entries->entry(21 + i);
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(e.path, expected[i].path);
    EXPECT_FALSE(e.name);  // a slice of the path
    // entry_name rebuilds the display name from the path, without the extension.
    EXPECT_EQ(entry_name(e), expected[i].name);
    EXPECT_EQ(e.category, category::kApps);
    EXPECT_TRUE(e.is_file);
    // Shortcuts carry neither keywords nor an icon, unlike the built-ins.
    EXPECT_FALSE(e.keywords);
    EXPECT_FALSE(e.icon);
    names.insert(std::string(e.name_lower));
  }
  // Skipped shortcuts leave no trace: the walk still lists "Uninstall Foo" elsewhere.
  EXPECT_EQ(cat.known_names, names);
  // "foo" is present exactly once, from Foo.LNK alone.
  EXPECT_EQ(cat.known_names.count("foo"), 1u);
  EXPECT_EQ(cat.known_names.count("uninstall foo"), 0u);
}

// Each Programs folder is used only when its variable is set and the folder exists. A trailing
// backslash on the value still works. Without ProgramData, the APPDATA copy of Shared.lnk is kept
// because nothing came before it.
TEST(AppCatalog, StartMenuFolders) {
  test::FakeTree tree;
  tree.file("C:\\PD\\Microsoft\\Windows\\Start Menu\\Programs\\Shared.lnk")
      .file("C:\\AD\\Microsoft\\Windows\\Start Menu\\Programs\\Shared.lnk")
      .file("C:\\AD\\Microsoft\\Windows\\Start Menu\\Programs\\Mine.lnk");
  struct Case {
    test::EnvVars vars;
    std::vector<std::string> paths;
  } cases[] = {
      {{{"ProgramData", "C:\\PD"}, {"APPDATA", "C:\\AD"}},
       {"C:\\PD\\Microsoft\\Windows\\Start Menu\\Programs\\Shared.lnk",
        "C:\\AD\\Microsoft\\Windows\\Start Menu\\Programs\\Mine.lnk"}},
      {{{"APPDATA", "C:\\AD"}},
       {"C:\\AD\\Microsoft\\Windows\\Start Menu\\Programs\\Shared.lnk",
        "C:\\AD\\Microsoft\\Windows\\Start Menu\\Programs\\Mine.lnk"}},
      {{{"ProgramData", "C:\\PD\\"}}, {"C:\\PD\\Microsoft\\Windows\\Start Menu\\Programs\\Shared.lnk"}},
      {{{"ProgramData", "C:\\Nowhere"}}, {}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    AppCatalog cat = app_catalog(tree, fake_env(c.vars), "");
    std::vector<std::string> paths;
    // Index 21 is where the shortcuts begin.
    for (std::size_t i = 21; i < cat.entries->size(); ++i) paths.emplace_back(cat.entries->path(i));
    // The variable count is streamed into the message so that a failing case can be identified.
    EXPECT_EQ(paths, c.paths) << c.vars.size();
  }
}

}  // namespace
}  // namespace virtak
