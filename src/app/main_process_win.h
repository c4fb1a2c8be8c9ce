#pragma once
// The main process: its shared records, every background thread and the
// search window, started in a fixed order. New workers of the main process
// (online look-ups, image loaders, the updater) are started here.

namespace virtak {

// Runs the main process until the search window's loop ends; false when the
// window could not be made (the user has been told).
bool run_search_window();

}  // namespace virtak
