#pragma once
// Index entries, held compactly: the texts of a chunk live in one buffer
// addressed by 32-bit offsets, and the display name of a walked file is a
// slice of its path rather than a copy. An index may hold 1,200,000 entries.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/categories.h"

namespace virtak {

// A read-only view of one entry; valid while its chunk lives.
struct IndexEntry {
  std::optional<std::string_view> initials;
  std::optional<std::string_view> keywords;
  std::optional<std::string_view> icon;
  std::optional<std::string_view> name;  // own display name, when not a slice of path
  std::string_view path;
  std::string_view name_lower;
  std::uint32_t name_start = 0;
  std::uint32_t name_len = 0;
  Category category = 0;
  bool is_file = false;
};

// The display name: the own name, else the slice of the path when it lies
// on character boundaries, else the whole path.
std::string_view entry_name(const IndexEntry& e);

// An immutable list of entries, shared by reference count between the
// published index and the searches that still use it.
class IndexChunk {
 public:
  std::size_t size() const { return slots_.size(); }
  bool empty() const { return slots_.empty(); }
  IndexEntry entry(std::size_t i) const;

  // Hot accessors of the scorer, without building the whole view.
  std::string_view path(std::size_t i) const { return text(slots_[i].path_off, slots_[i].path_len); }
  std::string_view name_lower(std::size_t i) const { return text(slots_[i].lower_off, slots_[i].lower_len); }
  std::string_view name(std::size_t i) const;
  std::optional<std::string_view> initials(std::size_t i) const;
  std::optional<std::string_view> keywords(std::size_t i) const;  // built-in entries only
  Category category(std::size_t i) const { return slots_[i].category; }
  bool is_file(std::size_t i) const { return (slots_[i].flags & kIsFile) != 0; }

  // Bytes held by this chunk (texts and records), for the benchmarks.
  std::size_t memory_bytes() const;

 private:
  friend class IndexChunkBuilder;
  enum : std::uint8_t { kIsFile = 1, kOwnName = 2, kHasInitials = 4, kHasExtras = 8 };
  struct Slot {
    std::uint32_t path_off, path_len;
    std::uint32_t name_off, name_len;  // own name in the buffer, or the slice inside the path
    std::uint32_t lower_off, lower_len;
    std::uint32_t initials_off, initials_len;
    Category category;
    std::uint8_t flags;
  };
  struct Extras {  // built-in entries only
    std::uint32_t slot;
    std::uint32_t keywords_off, keywords_len;
    std::uint32_t icon_off, icon_len;  // icon_len 0: no icon
  };
  std::string_view text(std::uint32_t off, std::uint32_t len) const { return {text_.get() + off, len}; }
  const Extras* extras(std::size_t i) const;

  std::unique_ptr<char[]> text_;
  std::size_t text_size_ = 0;
  std::vector<Slot> slots_;
  std::vector<Extras> extras_;  // sorted by slot
};

using ChunkPtr = std::shared_ptr<const IndexChunk>;

// A reference to one entry that keeps its chunk alive.
struct EntryRef {
  ChunkPtr chunk;
  std::uint32_t index = 0;
  IndexEntry get() const { return chunk->entry(index); }
};

class IndexChunkBuilder {
 public:
  // The entry of a file, folder or shortcut: the display name becomes a slice
  // of the path (its last occurrence) unless keep_name is set or it does not
  // occur. False when the chunk cannot take more text.
  bool add(std::string_view name, std::string_view path, Category category, bool is_file, bool keep_name);
  // A built-in command: own name, category 1, not a file.
  bool add_builtin(std::string_view name, std::string_view keywords, std::string_view target,
                   std::string_view icon);
  std::size_t size() const { return slots_.size(); }
  // Hands the entries over in exact-size storage; the builder is empty afterwards.
  ChunkPtr finish();

 private:
  std::uint32_t put(std::string_view s);
  std::string text_;
  std::vector<IndexChunk::Slot> slots_;
  std::vector<IndexChunk::Extras> extras_;
};

}  // namespace virtak
