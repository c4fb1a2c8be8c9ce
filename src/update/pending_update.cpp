#include "update/pending_update.h"

namespace virtak {

// Inert until the updater records versions.
std::optional<std::string> pending_update_version() { return std::nullopt; }

std::string pending_update_url() { return {}; }

}  // namespace virtak
