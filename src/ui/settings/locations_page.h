#pragma once
// The texts of the Index locations page: what the drive rows describe, the
// per-root counts under the drives card, the index status and the messages
// of the re-index button.
#include <optional>
#include <string>
#include <vector>

#include "core/drives.h"
#include "core/status.h"

namespace virtak {

// While the drives are still being looked for.
inline constexpr const char* kDrivesPending = "찾는 중…";

// The labels joined with ",  ", or the text for none. None (not yet found)
// gives kDrivesPending.
std::string fixed_drives_text(const std::optional<std::vector<DriveItem>>& drives);
std::string network_locations_text(const std::optional<std::vector<DriveItem>>& locations);

// "{label}  {count}개" for each fixed drive and then each network location
// that has an entry in the status's roots (the first whose path is equal
// ignoring ASCII case); roots not indexed yet give no item.
std::vector<std::string> root_count_items(const std::optional<std::vector<DriveItem>>& drives,
                                          const std::optional<std::vector<DriveItem>>& locations, const Status& status);

// The items as one line, "   ·   " between them.
std::string root_counts_text(const std::vector<std::string>& items);

// The "색인 상태" row's description.
std::string index_status_text(const Status& status);

// What the re-index button leaves for the page to show.
std::string reindex_message(bool delivered);

}  // namespace virtak
