#pragma once
// Requests that other threads post to the shell window. Posting never waits;
// before the shell window exists a request is dropped.

namespace virtak {

// The hot key changed: register it again and refresh the tooltip.
void post_reload_hotkey();

}  // namespace virtak
