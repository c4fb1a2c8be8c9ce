#pragma once
// Turns one index root into the entries of one chunk: the root, then every
// folder and file below it, pruning folders that hold no user content before
// they are listed. Bounded by depth, by the entries the index may still take
// and by a deadline.
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "search/dir_walk.h"
#include "search/index.h"

namespace virtak {

struct WalkOptions {
  using Clock = std::chrono::steady_clock;

  // Lower-case, trailing backslashes removed (normalize_folder_paths).
  std::vector<std::string> excluded;
  // Deepest level below the root; 0 counts as 1.
  std::uint64_t depth = 1;
  // Most entries the walk may return, the root entry included.
  std::uint64_t max_entries = std::numeric_limits<std::uint64_t>::max();
  // Lower-case names of the catalog's applications; none when null.
  const std::unordered_set<std::string>* known_names = nullptr;
  std::optional<Clock::time_point> deadline;
  // Read only every 2048 items; replaceable so tests can move time.
  std::function<Clock::time_point()> now = [] { return Clock::now(); };
};

// The entries of one root in walk order; empty when the root cannot be read,
// otherwise at least the root entry. Never fails.
ChunkPtr walk_root(DirectorySource& source, const std::string& root, const WalkOptions& options);

// Adds the entry of one walked item below the root (nothing for links and
// for shortcuts to known applications). False when the chunk is full.
bool add_walked_item(IndexChunkBuilder& builder, const DirItem& item,
                     const std::unordered_set<std::string>* known_names);

// Whether the walk keeps an item below the root; a rejected folder is not
// listed. `excluded` as in WalkOptions.
bool index_dir_filter(const DirItem& item, const std::vector<std::string>& excluded);

// The full path lies in or is one of the excluded folders.
bool is_excluded_folder(std::string_view path, const std::vector<std::string>& excluded);

// Position of the dot that starts a name's extension: the last '.'; none when
// there is no '.', the only '.' leads, or the name is "..".
std::optional<std::size_t> extension_dot(std::string_view name);

// The extension used for a file's category: the text after extension_dot,
// lower-cased; none without that dot.
std::optional<std::string> file_extension(std::string_view file_name);

// Category of a lower-case extension; every unknown one (and "url") is other.
Category category_for_extension(std::string_view lower_ext);

// A folder lower-cased with all trailing backslashes removed, so that
// D:\Data\ and d:\data compare equal.
std::string normalize_folder_path(std::string_view folder);
// normalize_folder_path of each folder.
std::vector<std::string> normalize_folder_paths(const std::vector<std::string>& folders);

}  // namespace virtak
