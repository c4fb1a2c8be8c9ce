#pragma once
// Edits of the two folder lists (extra folders to index, folders never
// indexed). Two paths are the same entry when they are equal once ASCII
// letters are folded, as Windows compares them; a list never gets a second
// copy of an entry through these edits.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace virtak {

// Appends `path` unless it is listed already; true when it was added. The
// selection is left where it was.
bool add_folder(std::vector<std::string>& list, const std::string& path);

// The remove button: clears the selection and, when it named an entry of the
// list, removes that entry (the later ones move up). True when one went.
bool remove_selected_folder(std::vector<std::string>& list, std::optional<std::size_t>& selection);

// Appends every default that is not listed yet, in the defaults' order;
// nothing is removed or moved. Returns how many were added.
std::size_t restore_default_folders(std::vector<std::string>& list, const std::vector<std::string>& defaults);

}  // namespace virtak
