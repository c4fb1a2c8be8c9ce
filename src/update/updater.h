#pragma once
// The updater in the main process. Only the main process runs it.
#include <string>

namespace virtak {

// Records the running version, greets the user after an upgrade and starts
// the maintenance thread. Called once, on the user-interface thread, when
// the search window has been created; returns at once.
void updater_startup();

// Thread bodies.
void show_updated_balloon(std::string version);
[[noreturn]] void maintenance_loop();

}  // namespace virtak
