#include "search/dir_walk.h"

#include <utility>
#include <vector>

#include "base/unicode.h"

namespace virtak {

std::string join_windows(std::string_view dir, std::string_view name) {
  std::string out(dir);
  if (!out.empty() && out.back() != '\\' && out.back() != '/') out += '\\';
  out += name;
  return out;
}

DirItem child_item(std::string_view dir, std::u16string_view name, std::uint32_t attributes, bool is_symlink) {
  const std::string exact = utf16_to_wtf8(name);
  DirItem item;
  item.name = wtf8_to_utf8_lossy(exact);
  item.path = join_windows(dir, exact);
  item.attributes = attributes;
  item.is_dir = (attributes & kAttrDirectory) != 0;
  item.is_symlink = is_symlink;
  return item;
}

void walk_tree(DirectorySource& source, const std::string& root, std::size_t max_depth, const WalkFilter& filter,
               const WalkVisitor& visit) {
  std::optional<DirItem> top = source.stat(root);
  if (!top) {
    visit(WalkEvent{nullptr, 0});
    return;
  }
  if (filter && !filter(*top, 0)) return;
  if (!visit(WalkEvent{&*top, 0})) return;

  // One open listing per level: memory grows with the depth, not with the
  // size of a folder.
  struct Frame {
    std::unique_ptr<DirListing> listing;
    std::size_t depth = 0;  // depth of the items
  };
  std::vector<Frame> stack;
  auto open = [&](const DirItem& dir, std::size_t depth) -> bool {
    std::unique_ptr<DirListing> listing = source.list(dir.path);
    if (!listing) return visit(WalkEvent{nullptr, depth + 1});
    stack.push_back(Frame{std::move(listing), depth + 1});
    return true;
  };
  // A root that is itself a link or junction was named by the caller: follow it.
  // Links below the root never are, so the walk cannot loop.
  if (top->is_dir && max_depth > 0) {
    if (!open(*top, 0)) return;
  }
  DirItem item;
  while (!stack.empty()) {
    Frame& f = stack.back();
    const std::size_t depth = f.depth;
    switch (f.listing->next(item)) {
      case DirListing::Step::End:
        stack.pop_back();
        continue;
      case DirListing::Step::Unreadable:
        if (!visit(WalkEvent{nullptr, depth})) return;
        continue;
      case DirListing::Step::Item:
        break;
    }
    if (filter && !filter(item, depth)) continue;
    if (!visit(WalkEvent{&item, depth})) return;
    if (item.is_dir && !item.is_symlink && depth < max_depth) {
      if (!open(item, depth)) return;
    }
  }
}

}  // namespace virtak
