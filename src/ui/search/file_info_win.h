#pragma once
#include <string>

#include "ui/search/file_info.h"

namespace virtak {

// The path's own metadata (links are not followed). Blocks for as long as
// the file system takes: never call it on the window's thread.
FileInfo read_file_info(const std::string& path);

}  // namespace virtak
