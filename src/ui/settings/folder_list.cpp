/*
 * Edits one folder list in place. Adding skips a path already present under ASCII case folding.
 * Removing uses up the selection index. Restoring the defaults goes through the add step, so each
 * default gets the same duplicate check.
 */
#include "ui/settings/folder_list.h"

#include <algorithm>
#include <utility>

#include "base/unicode.h"

namespace virtak {
namespace {

// A linear scan over the list: with "C:\Data" listed, adding "c:\data" finds it and is refused.
bool listed(const std::vector<std::string>& list, const std::string& path) {
  return std::any_of(list.begin(), list.end(),
                     [&](const std::string& entry) { return equal_ignoring_ascii_case(entry, path); });
}

}  // namespace

bool add_folder(std::vector<std::string>& list, const std::string& path) {
  if (listed(list, path)) return false;
  list.push_back(path);
  return true;
}

bool remove_selected_folder(std::vector<std::string>& list, std::optional<std::size_t>& selection) {
  // The selection is cleared before the range check, so a stale index still leaves nothing
  // selected: with three entries and index 3, nothing is erased and false comes back.
  std::optional<std::size_t> index = std::exchange(selection, std::nullopt);
  if (!index || *index >= list.size()) return false;
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(*index));
  return true;
}

std::size_t restore_default_folders(std::vector<std::string>& list, const std::vector<std::string>& defaults) {
  std::size_t added = 0;
  for (const std::string& path : defaults) {
    // A default that appears twice in the defaults is added once, because each add sees the
    // entries appended before it.
    if (add_folder(list, path)) ++added;
  }
  return added;
}

}  // namespace virtak
