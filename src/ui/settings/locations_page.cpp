/*
 * Turns the drive look-ups and the main process's status into the Index locations page's strings.
 * Each function builds its string from its arguments alone. An unanswered look-up, an empty answer
 * and a full one each give a different text.
 */
#include "ui/settings/locations_page.h"

#include "base/unicode.h"
#include "ui/settings/settings_text.h"

namespace virtak {
namespace {

std::string labels_text(const std::optional<std::vector<DriveItem>>& items, const char* none) {
  // A missing list means the look-up has not answered yet, unlike an empty answer, which gets the
  // caller's text.
  if (!items) return kDrivesPending;
  if (items->empty()) return none;
  std::string out;
  for (const DriveItem& item : *items) {
    // The separator goes only between labels: "C:" and "D:" give "C:,  D:".
    if (!out.empty()) out += ",  ";
    out += item.label;
  }
  return out;
}

}  // namespace

std::string fixed_drives_text(const std::optional<std::vector<DriveItem>>& drives) {
  return labels_text(drives, "감지된 드라이브 없음");
}

std::string network_locations_text(const std::optional<std::vector<DriveItem>>& locations) {
  return labels_text(locations, "연결된 네트워크 드라이브/위치 없음");
}

std::vector<std::string> root_count_items(const std::optional<std::vector<DriveItem>>& drives,
                                          const std::optional<std::vector<DriveItem>>& locations,
                                          const Status& status) {
  std::vector<std::string> items;
  auto add = [&](const std::optional<std::vector<DriveItem>>& list) {
    if (!list) return;
    for (const DriveItem& item : *list) {
      // Each drive or location takes the first root that matches its path, and the break stops
      // there. One with no matching root adds nothing.
      for (const auto& [path, count] : status.roots) {
        if (!equal_ignoring_ascii_case(path, item.path)) continue;
        items.push_back(item.label + "  " + format_thousands(count) + "개");
        break;
      }
    }
  };
  add(drives);
  add(locations);
  return items;
}

std::string root_counts_text(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) {
    if (!out.empty()) out += "   ·   ";
    out += item;
  }
  return out;
}

std::string index_status_text(const Status& status) {
  // A run with a known root names that root. Otherwise a run shows the bare text. A non-empty
  // indexed_at shows the item count and time of the last run. Anything else reports that nothing
  // has been indexed.
  if (status.indexing && !status.indexing_root.empty()) return "색인하는 중… " + status.indexing_root;
  if (status.indexing) return "색인하는 중…";
  if (!status.indexed_at.empty()) {
    return "항목 " + format_thousands(status.indexed_items) + "개 · 마지막 색인 " + status.indexed_at;
  }
  return "아직 색인하지 않았습니다.";
}

std::string reindex_message(bool delivered) {
  return delivered ? "색인을 다시 만들고 있습니다. 드라이브 전체는 몇 분 걸릴 수 있습니다."
                   : "Virtak가 실행 중이 아닙니다. 먼저 Virtak.exe를 실행하세요.";
}

}  // namespace virtak
