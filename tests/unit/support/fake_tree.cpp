/*
 * Builds an in-memory directory tree for walk tests and serves it through stat, list and
 * display_name. Nodes live in one map keyed by full backslash path. Adding any path first creates
 * its missing parents as folders and appends the path to its parent's child list, so listing order
 * is the order paths were first mentioned. Each listing hands out a folder's unreadable entries
 * first, then its children, counting every one in entries_read. Every folder asked of list is
 * recorded in listed.
 */
#include "support/fake_tree.h"

#include <utility>

#include "base/unicode.h"

namespace virtak::test {

namespace {

// Cuts at the last backslash, but a cut at index 2 after a drive letter keeps the backslash:
// "C:\a\b" gives "C:\a", while "C:\x" gives "C:\".
std::string parent_of(const std::string& path) {
  std::size_t cut = path.find_last_of('\\');
  if (cut == std::string::npos) return {};
  // "C:\x" has the parent "C:\"; "C:\" has none.
  if (cut + 1 == path.size()) return {};
  return path.substr(0, cut == 2 && path[1] == ':' ? 3 : cut);
}

std::string name_of(const std::string& path) {
  // Drive roots such as "C:" or "C:\" have no name; any other path gives the part after its last
  // backslash, or the whole path when it has none.
  if (path.size() <= 3 && path.size() >= 2 && path[1] == ':') return {};
  std::size_t cut = path.find_last_of('\\');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

// An existing node is returned untouched, so a later dir() or file() only overwrites its
// attributes. A new node is appended to its parent's children before it is created.
FakeTree::Node& FakeTree::ensure(const std::string& path, bool is_dir) {
  auto it = nodes_.find(path);
  if (it != nodes_.end()) return it->second;
  std::string parent = parent_of(path);
  if (!parent.empty()) {
    Node& p = ensure(parent, true);
    p.children.push_back(path);
  }
  Node& n = nodes_[path];
  // Only the displayed name is converted lossily; path keeps the original WTF-8 bytes.
  n.item.name = wtf8_to_utf8_lossy(name_of(path));
  n.item.path = path;
  n.item.is_dir = is_dir;
  n.item.attributes = is_dir ? kAttrDirectory : 0;
  return n;
}

FakeTree& FakeTree::dir(const std::string& path, std::uint32_t attributes) {
  ensure(path, true).item.attributes = kAttrDirectory | attributes;
  return *this;
}

FakeTree& FakeTree::file(const std::string& path, std::uint32_t attributes) {
  ensure(path, false).item.attributes = attributes;
  return *this;
}

FakeTree& FakeTree::link(const std::string& path, bool to_dir) {
  // ORs into the attributes the node already has, so a link to a folder keeps its directory bit.
  Node& n = ensure(path, to_dir);
  n.item.is_symlink = true;
  n.item.attributes |= 0x400;  // reparse point
  return *this;
}

FakeTree& FakeTree::unlistable(const std::string& path) {
  ensure(path, true).listable = false;
  return *this;
}

FakeTree& FakeTree::unreadable_entries(const std::string& path, std::size_t count) {
  ensure(path, true).unreadable = count;
  return *this;
}

FakeTree& FakeTree::label(const std::string& root, const std::string& name) {
  labels_[root] = name;
  return *this;
}

std::optional<DirItem> FakeTree::stat(const std::string& path) {
  auto it = nodes_.find(path);
  if (it == nodes_.end()) return std::nullopt;
  return it->second.item;
}

namespace {

// The unreadable entries first, then the children in insertion order.
class FakeListing : public DirListing {
 public:
  FakeListing(std::string dir, std::vector<DirItem> children, std::size_t unreadable, std::size_t& read)
      : dir_(std::move(dir)), children_(std::move(children)), unreadable_(unreadable), read_(read) {}
  Step next(DirItem& item) override {
    if (unreadable_ > 0) {
      --unreadable_;
      ++read_;
      return Step::Unreadable;
    }
    if (next_ >= children_.size()) return Step::End;
    const DirItem& child = children_[next_++];
    ++read_;
    // Rebuilds the item from the listed folder and the child's UTF-16 name, as a real listing
    // would, instead of handing back the stored item.
    item = child_item(dir_, wtf8_to_utf16(name_of(child.path)), child.attributes, child.is_symlink);
    return Step::Item;
  }

 private:
  std::string dir_;
  std::vector<DirItem> children_;
  std::size_t next_ = 0;
  std::size_t unreadable_;
  std::size_t& read_;
};

}  // namespace

std::unique_ptr<DirListing> FakeTree::list(const std::string& dir) {
  listed.push_back(dir);
  auto it = nodes_.find(dir);
  // Unknown and unlistable folders give nullptr but are still recorded in listed.
  if (it == nodes_.end() || !it->second.listable) return nullptr;
  std::vector<DirItem> children;
  for (const std::string& child : it->second.children) children.push_back(nodes_.at(child).item);
  return std::make_unique<FakeListing>(dir, std::move(children), it->second.unreadable, entries_read);
}

std::string FakeTree::display_name(const std::string& root) {
  auto it = labels_.find(root);
  if (it != labels_.end()) return it->second;
  std::string trimmed = root;
  while (trimmed.size() > 3 && trimmed.back() == '\\') trimmed.pop_back();
  std::string name = name_of(trimmed);
  return name.empty() ? root : name;
}

std::vector<std::string> paths(const ChunkPtr& chunk) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < chunk->size(); ++i) out.emplace_back(chunk->path(i));
  return out;
}

}  // namespace virtak::test
