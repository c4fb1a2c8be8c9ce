/*
 * Tests the pure helpers behind the general and locations pages, each of which turns settings or
 * status into a string or colour without drawing anything. The helpers cover the hotkey key list
 * and its status line, the advice to add a modifier, the drive and network texts, the file counts
 * per root, the index status line and the reindex messages.
 */
#include <gtest/gtest.h>

#include "core/hotkey.h"
#include "ui/settings/general_page.h"
#include "ui/settings/locations_page.h"

namespace virtak {
namespace {

// The list holds 50 names: Space at 0, A to Z at 1 to 26, the digits 0 to 9 at 27 to 36, F1 to F12
// at 37 to 48, and the backtick at 49. Every name must map to a virtual key.
TEST(GeneralPage, FiftyKeyNamesThatCanAllBeRegistered) {
  const std::vector<std::string> keys = hotkey_keys();
  ASSERT_EQ(keys.size(), 50u);
  EXPECT_EQ(keys[0], "Space");
  EXPECT_EQ(keys[1], "A");
  EXPECT_EQ(keys[26], "Z");
  EXPECT_EQ(keys[27], "0");
  EXPECT_EQ(keys[37], "F1");
  EXPECT_EQ(keys[48], "F12");
  EXPECT_EQ(keys[49], "`");
  for (const std::string& k : keys) EXPECT_TRUE(hotkey_vk(k).has_value()) << k;
}

TEST(GeneralPage, HotKeyLineAndAdvice) {
  const SettingsPalette palette = settings_palette(true);
  Status ok;
  ok.hotkey_ok = true;
  // A default Hotkey reads as Ctrl + Space in the palette's weak text. With the second and third
  // flags set, the line reads Alt + Shift + F5.
  StatusLine line = hotkey_status(ok, Hotkey{}, palette);
  EXPECT_EQ(line.text, "Ctrl + Space 로 어디서든 Virtak를 열고 닫습니다.");
  EXPECT_EQ(line.colour, palette.weak_text);
  line = hotkey_status(ok, Hotkey{false, true, true, false, "F5"}, palette);
  EXPECT_EQ(line.text, "Alt + Shift + F5 로 어디서든 Virtak를 열고 닫습니다.");
  // A default Status has hotkey_ok false, so the failure line is shown in a fixed colour rather
  // than a palette colour.
  line = hotkey_status(Status{}, Hotkey{}, palette);
  EXPECT_EQ(line.text, "단축키를 등록하지 못했습니다. 다른 프로그램이 사용 중이면 다른 조합을 선택하세요.");
  EXPECT_EQ(line.colour, (Rgba8{255, 159, 10, 255}));

  // In the cases shown, advice is wanted only when no modifier flag is set.
  EXPECT_FALSE(wants_modifier_advice(Hotkey{}));
  EXPECT_TRUE(wants_modifier_advice(Hotkey{false, false, false, false, "Space"}));
  EXPECT_FALSE(wants_modifier_advice(Hotkey{false, false, false, true, "Space"}));
}

// No list yet (nullopt) means the search is still running, which is a different state from an
// empty list. Labels are joined with a comma and two spaces.
TEST(LocationsPage, DriveAndNetworkTexts) {
  using Items = std::optional<std::vector<DriveItem>>;
  EXPECT_EQ(fixed_drives_text(Items{}), "찾는 중…");
  EXPECT_EQ(fixed_drives_text(Items{std::vector<DriveItem>{}}), "감지된 드라이브 없음");
  EXPECT_EQ(network_locations_text(Items{std::vector<DriveItem>{}}), "연결된 네트워크 드라이브/위치 없음");
  EXPECT_EQ(fixed_drives_text(Items{{{"C:\\", "로컬 디스크 (C:)"}, {"D:\\", "Data (D:)"}}}),
            "로컬 디스크 (C:),  Data (D:)");
  EXPECT_EQ(network_locations_text(Items{{{"Z:\\", "fileserver\\share (Z:)"}}}), "fileserver\\share (Z:)");
}

// Counts follow the order of the drives and then the locations, not the order of status.roots.
// Roots match their paths without regard to case, so "d:\" finds D:. For a repeated root, the
// first count (7) is used, and "C:\Work" matches no item, so it is left out. Counts get thousands
// separators.
TEST(LocationsPage, RootCountsFollowTheDrivesThenTheLocations) {
  using Items = std::optional<std::vector<DriveItem>>;
  const Items drives{{{"C:\\", "Windows (C:)"}, {"D:\\", "Data (D:)"}, {"E:\\", "새 볼륨 (E:)"}}};
  const Items network{{{"\\\\nas\\projects", "Projects"}}};
  Status status;
  status.roots = {{"\\\\NAS\\Projects", 1200}, {"d:\\", 12345}, {"C:\\", 7}, {"C:\\", 9}, {"C:\\Work", 3}};
  const std::vector<std::string> items = root_count_items(drives, network, status);
  EXPECT_EQ(items, (std::vector<std::string>{"Windows (C:)  7개", "Data (D:)  12,345개", "Projects  1,200개"}));
  EXPECT_EQ(root_counts_text(items), "Windows (C:)  7개   ·   Data (D:)  12,345개   ·   Projects  1,200개");
  EXPECT_TRUE(root_count_items(drives, Items{}, Status{}).empty());
  // With no drive list yet, nothing is shown even though counts exist.
  EXPECT_TRUE(root_count_items(Items{}, Items{}, status).empty());
  EXPECT_EQ(root_counts_text({}), "");
}

// The first rule that applies wins. While indexing, the root is appended if there is one.
// Otherwise a timestamp gives the count and the time, and without a timestamp the line says
// indexing has not happened yet, whatever the root or count.
TEST(LocationsPage, IndexStatusTakesTheFirstRuleThatApplies) {
  struct Case {
    bool indexing;
    const char* root;
    const char* at;
    std::uint64_t items;
    const char* text;
  } cases[] = {
      {true, "D:\\", "2026-03-03 09:05", 12345, "색인하는 중… D:\\"},
      {true, "", "2026-03-03 09:05", 12345, "색인하는 중…"},
      {false, "", "2026-03-03 09:05", 12345, "항목 12,345개 · 마지막 색인 2026-03-03 09:05"},
      {false, "", "", 12345, "아직 색인하지 않았습니다."},
      {false, "C:\\", "", 0, "아직 색인하지 않았습니다."},
  };
  for (const Case& c : cases) {
    Status s;
    s.indexing = c.indexing;
    s.indexing_root = c.root;
    s.indexed_at = c.at;
    s.indexed_items = c.items;
    EXPECT_EQ(index_status_text(s), c.text);
  }
}

TEST(LocationsPage, ReindexMessages) {
  EXPECT_EQ(reindex_message(true), "색인을 다시 만들고 있습니다. 드라이브 전체는 몇 분 걸릴 수 있습니다.");
  EXPECT_EQ(reindex_message(false), "Virtak가 실행 중이 아닙니다. 먼저 Virtak.exe를 실행하세요.");
}

}  // namespace
}  // namespace virtak
