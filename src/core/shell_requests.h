#pragma once
// Requests that other threads make of the shell window. Posting never waits;
// before the shell window exists a request is dropped.
#include <string_view>

namespace virtak {

// The hot key changed: register it again and refresh the tooltip.
void post_reload_hotkey();
// A balloon on the notification icon (UTF-8 texts, cut to the fields' sizes);
// safe from any thread, lost while the shell window does not exist yet.
void show_balloon(std::string_view title, std::string_view text);

}  // namespace virtak
