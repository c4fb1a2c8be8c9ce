#pragma once
#include <optional>
#include <string_view>

namespace virtak {

// Opens a file, folder, program or address (UTF-8) the way the shell would
// on a double click, with optional command-line parameters. Failures are
// silent: the shell shows its own message, if any.
void shell_open(std::string_view target, std::optional<std::string_view> parameters = std::nullopt);

// Opens Explorer on the file's folder with the file selected. Does nothing
// for a path that cannot be quoted safely.
void reveal_in_explorer(std::string_view path);

}  // namespace virtak
