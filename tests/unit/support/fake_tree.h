#pragma once
// An in-memory directory tree for walk tests: Windows-style paths (WTF-8
// for names that are not valid Unicode), listing order as inserted,
// attributes, links, unreadable folders and entries.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "search/dir_walk.h"
#include "search/index.h"

namespace virtak::test {

class FakeTree : public DirectorySource {
 public:
  // Adds a folder or file (parents are created as plain folders).
  FakeTree& dir(const std::string& path, std::uint32_t attributes = 0);
  FakeTree& file(const std::string& path, std::uint32_t attributes = 0);
  FakeTree& link(const std::string& path, bool to_dir = true);
  // A folder that exists but cannot be listed.
  FakeTree& unlistable(const std::string& path);
  // A folder holding `count` entries that cannot be read.
  FakeTree& unreadable_entries(const std::string& path, std::size_t count);
  FakeTree& label(const std::string& root, const std::string& name);

  std::optional<DirItem> stat(const std::string& path) override;
  // Entries come as Windows gives them: by their UTF-16 names, so a folder
  // asked for by a path that is not exact cannot be listed.
  std::unique_ptr<DirListing> list(const std::string& dir) override;
  std::string display_name(const std::string& root) override;

  // Every folder list() was asked for, to show what the walk never opened.
  std::vector<std::string> listed;
  // Entries (unreadable ones too) handed out by every listing so far.
  std::size_t entries_read = 0;

 private:
  struct Node {
    DirItem item;
    std::vector<std::string> children;  // paths, in insertion order
    bool listable = true;
    std::size_t unreadable = 0;
  };
  Node& ensure(const std::string& path, bool is_dir);
  std::map<std::string, Node> nodes_;
  std::map<std::string, std::string> labels_;
};

// The paths of a chunk's entries, in order.
std::vector<std::string> paths(const ChunkPtr& chunk);

}  // namespace virtak::test
