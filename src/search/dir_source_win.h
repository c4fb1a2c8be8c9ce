#pragma once
// The Windows file system as a directory source for the walks. Paths are
// UTF-8 in their ordinary form (WTF-8 where a name is not valid Unicode); the
// \\?\ long-path form is used only inside, so folders deeper than MAX_PATH
// are still listed.
#include <memory>
#include <string>

#include "search/dir_walk.h"

namespace virtak {

class WinDirectorySource : public DirectorySource {
 public:
  std::optional<DirItem> stat(const std::string& path) override;
  std::unique_ptr<DirListing> list(const std::string& dir) override;
  std::string display_name(const std::string& root) override;
};

// The \\?\ (or \\?\UNC\) form of an absolute path as UTF-16; a path that is
// relative or not in canonical form is made absolute by the system first.
std::wstring long_path_form(const std::string& path);

}  // namespace virtak
