#pragma once
// Whether update.json names a version newer than this one: asked by the
// notification menu each time it opens and by the settings window each frame.
#include <optional>
#include <string>

#include "update/update_info.h"

namespace virtak {

// The stored record, read fresh, when its `latest` is newer than this program.
std::optional<UpdateInfo> pending_update();

// The newer version recorded as waiting to be fetched, if any.
std::optional<std::string> pending_update_version();
// The address the menu's new-version command opens, read fresh: the stored
// download address when it lies on the maker's site, otherwise empty.
std::string pending_update_url();

}  // namespace virtak
