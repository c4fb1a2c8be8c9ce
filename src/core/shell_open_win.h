#pragma once
#include <string_view>

namespace virtak {

// Opens a file, folder or address (UTF-8) the way the shell would on a double
// click. Failures are silent.
void shell_open(std::string_view target);

}  // namespace virtak
