#pragma once

namespace virtak {

// Runs the main process: every background thread and the search window.
// Returns only if the window's event loop ends.
void run_search_window();

}  // namespace virtak
