#pragma once
// What the notification menu needs to know about a newer version. Until the
// updater exists these say "nothing pending"; the updater replaces the bodies.
#include <optional>
#include <string>

namespace virtak {

// The newer version recorded as waiting to be fetched, if any.
std::optional<std::string> pending_update_version();
// Its download address, read fresh; empty when none is known.
std::string pending_update_url();

}  // namespace virtak
