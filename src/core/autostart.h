#pragma once
// The menu's start-with-Windows command, over the Run entry of the registry
// (core/autostart_win.h in the product; tests put one in memory).
#include <functional>

#include "core/config_file.h"
#include "core/shared_config.h"

namespace virtak {

struct AutostartIo {
  std::function<bool()> registered;
  std::function<void(bool on)> set;
};

// Switches the Run entry over and, with a shared record, its setting with
// it, both under the record's writer lock: the watcher's first read, which
// sets the Run entry from the file, sees both or neither. Gives the new state.
bool toggle_autostart(const AutostartIo& run, SharedConfig* shared, const ConfigFileIo& file);

}  // namespace virtak
