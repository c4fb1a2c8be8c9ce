// Native builds have no shell window; requests go nowhere.
#include "core/shell_requests.h"

namespace virtak {

void post_reload_hotkey() {}
void show_balloon(std::string_view, std::string_view) {}

}  // namespace virtak
