/*
 * Derives what the result list shows beside each title: an entry's category text, its extension,
 * the key its icon is cached under, the badge at the right of a row and a shortened place address.
 * entry_extension feeds both category_label and icon_key, so a non-file entry gets neither a typed
 * label nor an extension key. row_badge visits the ResultItem variant: a stock quote always gets a
 * coloured change badge, and any other kind gets a secondary-toned text only while the preview
 * pane is hidden.
 */
#include "ui/search/result_list.h"

#include <algorithm>
#include <array>

#include "base/unicode.h"
#include "core/drives.h"
#include "search/walk.h"

namespace virtak {
namespace {

// Only the bytes a to z change; every other byte, including those of multi-byte characters, passes
// through as is.
std::string ascii_upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// An entry with an extension gets it upper-cased plus a fixed suffix, so "pdf" becomes "PDF"
// before the suffix; without one the category's own label is kept.
std::string typed_file_label(const IndexEntry& entry, std::string_view without_extension) {
  std::string ext = entry_extension(entry);
  if (ext.empty()) return std::string(without_extension);
  return ascii_upper(ext) + " 파일";
}

// Under four characters catches a drive root such as "C:\" (three characters), and a leading
// double backslash catches a UNC network path; "C:\a" (four characters) fails both tests.
bool is_drive_or_network(std::string_view path) { return path.size() < 4 || path.starts_with("\\\\"); }

// Types whose every file has an icon of its own.
constexpr std::array<std::string_view, 6> kOwnIconTypes = {"exe", "lnk", "ico", "url", "msi", "appref-ms"};

}  // namespace

std::string entry_extension(const IndexEntry& entry) {
  if (!entry.is_file) return {};
  return file_extension(path_last_component(entry.path)).value_or("");
}

std::string category_label(const IndexEntry& entry) {
  // A category at or past kCategoryCount gets an empty label instead of indexing
  // kCategoryKindLabels.
  const std::string_view label = entry.category < kCategoryCount ? kCategoryKindLabels[entry.category] : "";
  switch (entry.category) {
    case category::kDocuments:
    case category::kOther:
      return typed_file_label(entry, label);
    case category::kFolders:
      return is_drive_or_network(entry.path) ? "드라이브 / 네트워크 위치" : std::string(label);
    default:
      return std::string(label);
  }
}

// An explicit icon wins. Otherwise ordinary folders share one key, and drives and network places
// key by their own path. Files with an extension outside kOwnIconTypes share "ext:" plus that
// extension. Listed types and files with no extension key by their path. For example, "a.txt" and
// "b.txt" both give "ext:txt", while two .exe files keep separate keys.
std::string icon_key(const IndexEntry& entry) {
  if (entry.icon) return std::string(*entry.icon);
  if (entry.category == category::kFolders) {
    // Drives and network places look different from one another.
    if (is_drive_or_network(entry.path)) return std::string(entry.path);
    return "folder";
  }
  std::string ext = entry_extension(entry);
  if (!ext.empty() && std::find(kOwnIconTypes.begin(), kOwnIconTypes.end(), ext) == kOwnIconTypes.end()) {
    return "ext:" + ext;
  }
  return std::string(entry.path);
}

RowBadge row_badge(const ResultItem& item, bool show_preview) {
  if (const auto* stock = std::get_if<item::Stock>(&item)) {
    const QuoteResult& q = *stock->quote;
    RowBadge badge;
    // Direction 1 means up and -1 means down; any other value gets no arrow and the secondary
    // tone.
    const char* arrow = q.direction == 1 ? "▲" : q.direction == -1 ? "▼" : "";
    badge.text = std::string(arrow) + " " + q.change_rate + "%";
    badge.tone = q.direction == 1 ? BadgeTone::Red : q.direction == -1 ? BadgeTone::Blue : BadgeTone::Secondary;
    return badge;
  }
  if (show_preview) return {};
  struct Text {
    std::string operator()(const item::Entry& e) const { return category_label(e.ref.get()); }
    std::string operator()(const item::Calc&) const { return "계산기"; }
    std::string operator()(const item::Currency&) const { return "환율"; }
    std::string operator()(const item::Stock&) const { return {}; }
    std::string operator()(const item::Place& p) const { return p.place().category; }
    std::string operator()(const item::Link&) const { return "링크"; }
    std::string operator()(const item::WebSearch& w) const { return w.engine; }
  };
  return {std::visit(Text{}, item), BadgeTone::Secondary};
}

std::string short_place_address(const PlaceResult& place) {
  const std::string& address = place.road_address_name.empty() ? place.address_name : place.road_address_name;
  std::vector<std::string_view> words = split_white_space(address);
  // Addresses of fewer than four words are kept whole; otherwise the first word is dropped, so "A
  // B C D" becomes "B C D".
  if (words.size() < 4) return address;
  std::string out;
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (i > 1) out += ' ';
    out += words[i];
  }
  return out;
}

}  // namespace virtak
