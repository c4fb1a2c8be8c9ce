#include "search/dir_walk.h"

namespace virtak {

void walk_tree(DirectorySource& source, const std::string& root, std::size_t max_depth, const WalkFilter& filter,
               const WalkVisitor& visit) {
  std::optional<DirItem> top = source.stat(root);
  if (!top) {
    visit(WalkEvent{nullptr, 0});
    return;
  }
  if (filter && !filter(*top, 0)) return;
  if (!visit(WalkEvent{&*top, 0})) return;

  struct Frame {
    std::vector<DirItem> items;
    std::size_t next = 0;
    std::size_t depth = 0;  // depth of the items
  };
  std::vector<Frame> stack;
  auto open = [&](const DirItem& dir, std::size_t depth) -> bool {
    Frame f;
    f.depth = depth + 1;
    std::size_t unreadable = 0;
    bool ok = source.list(dir.path, f.items, unreadable);
    if (!ok) return visit(WalkEvent{nullptr, depth + 1});
    for (std::size_t i = 0; i < unreadable; ++i) {
      if (!visit(WalkEvent{nullptr, depth + 1})) return false;
    }
    stack.push_back(std::move(f));
    return true;
  };
  // A root that is itself a link or junction was named by the caller: follow it.
  // Links below the root never are, so the walk cannot loop.
  if (top->is_dir && max_depth > 0) {
    if (!open(*top, 0)) return;
  }
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next >= f.items.size()) {
      stack.pop_back();
      continue;
    }
    const DirItem& item = f.items[f.next++];
    std::size_t depth = f.depth;
    if (filter && !filter(item, depth)) continue;
    if (!visit(WalkEvent{&item, depth})) return;
    if (item.is_dir && !item.is_symlink && depth < max_depth) {
      // `item` lives in the frame below the one open() pushes; copy what it needs first.
      DirItem dir = item;
      if (!open(dir, depth)) return;
    }
  }
}

}  // namespace virtak
