#pragma once
// The Windows file system as a directory source for the walks. Paths are
// UTF-8 in their ordinary form; the \\?\ long-path form is used only inside,
// so folders deeper than MAX_PATH are still listed.
#include <string>
#include <vector>

#include "search/dir_walk.h"

namespace virtak {

class WinDirectorySource : public DirectorySource {
 public:
  std::optional<DirItem> stat(const std::string& path) override;
  bool list(const std::string& dir, std::vector<DirItem>& out, std::size_t& unreadable) override;
  std::string display_name(const std::string& root) override;
};

// The \\?\ (or \\?\UNC\) form of an absolute path as UTF-16; a path that is
// relative or not in canonical form is made absolute by the system first.
std::wstring long_path_form(const std::string& path);

}  // namespace virtak
