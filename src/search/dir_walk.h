#pragma once
// A depth-first directory walk over a replaceable directory source: the
// Windows file system in the product, an in-memory tree in the tests.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace virtak {

inline constexpr std::uint32_t kAttrHidden = 0x2;
inline constexpr std::uint32_t kAttrSystem = 0x4;
inline constexpr std::uint32_t kAttrDirectory = 0x10;

struct DirItem {
  std::string name;  // file name as UTF-8 (lossy), to show and match; empty for a drive root
  std::string path;  // full path, exact (WTF-8, base/unicode.h): what lists and opens it
  bool is_dir = false;
  bool is_symlink = false;  // symbolic links, junctions and other name surrogates
  std::uint32_t attributes = 0;
};

// Windows joining, also in native tests: one backslash between the parts.
std::string join_windows(std::string_view dir, std::string_view name);

// The item of the entry `name` (UTF-16 as the file system gives it) in the
// folder `dir`: its path is built from the exact name, so a name that is not
// valid Unicode can still be listed and opened.
DirItem child_item(std::string_view dir, std::u16string_view name, std::uint32_t attributes, bool is_symlink);

// One folder's entries, read as the walk goes: a listing is never held
// whole, and one the walk stops early is never read to its end.
class DirListing {
 public:
  enum class Step { Item, Unreadable, End };
  virtual ~DirListing() = default;
  // The next entry into `item`; Unreadable for an entry (or the rest of the
  // listing) that cannot be read; End when nothing is left.
  virtual Step next(DirItem& item) = 0;
};

class DirectorySource {
 public:
  virtual ~DirectorySource() = default;
  // Metadata of a path itself; none when it cannot be read.
  virtual std::optional<DirItem> stat(const std::string& path) = 0;
  // A folder's entries in the order the file system lists them; none when
  // the folder cannot be listed.
  virtual std::unique_ptr<DirListing> list(const std::string& dir) = 0;
  // What a walk root shows as its name: a drive's label, else the path's last component.
  virtual std::string display_name(const std::string& root) = 0;
};

struct WalkEvent {
  const DirItem* item = nullptr;  // null for an error (unreadable folder or entry)
  std::size_t depth = 0;          // the root is depth 0
};

// Decides whether an item is yielded; a rejected folder is not descended into.
using WalkFilter = std::function<bool(const DirItem& item, std::size_t depth)>;
// Receives every event in walk order; returns false to stop the walk.
using WalkVisitor = std::function<bool(const WalkEvent& event)>;

// Yields the root (when the filter accepts it), then its contents depth-first,
// each folder's contents right after the folder, down to max_depth. Symbolic
// links below the root are yielded but never followed; a root that is a link
// to a folder is followed. A root that cannot be read yields one error event.
void walk_tree(DirectorySource& source, const std::string& root, std::size_t max_depth, const WalkFilter& filter,
               const WalkVisitor& visit);

}  // namespace virtak
