#pragma once
// Index entries, held compactly: a chunk keeps each kind of text in one
// buffer in entry order (all lower-case names back to back, so a scan reads
// them sequentially; all paths back to back), addressed by 32-bit offsets,
// and the display name of a walked file is a slice of its path rather than a
// copy. An index may hold 1,200,000 entries.
#include <array>
#include <bitset>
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
  std::size_t size() const { return category_.size(); }
  bool empty() const { return category_.empty(); }
  IndexEntry entry(std::size_t i) const;

  // Hot accessors of the scorer, without building the whole view.
  std::string_view path(std::size_t i) const { return {paths_.data() + path_off_[i], path_off_[i + 1] - path_off_[i]}; }
  std::string_view name_lower(std::size_t i) const {
    return {lower_.data() + lower_off_[i], lower_off_[i + 1] - lower_off_[i]};
  }
  std::string_view name(std::size_t i) const;
  std::optional<std::string_view> initials(std::size_t i) const;
  std::optional<std::string_view> keywords(std::size_t i) const;  // built-in entries only
  Category category(std::size_t i) const { return category_[i]; }
  // Whether some entry carries the category.
  bool holds_category(Category c) const { return held_categories_.test(c); }
  bool is_file(std::size_t i) const { return (flags_[i] & kIsFile) != 0; }

  // The columns a scan walks in entry order. lower_offsets() has size() + 1
  // items: name i is lower_text()[off[i], off[i + 1]).
  const char* lower_text() const { return lower_.data(); }
  const std::uint32_t* lower_offsets() const { return lower_off_.data(); }
  const Category* categories() const { return category_.data(); }
  // Entries of the applications and built-in categories, ascending: they are
  // scored by another rule than the files around them.
  const std::vector<std::uint32_t>& fuzzy_slots() const { return fuzzy_slots_; }
  // Entries with initials, ascending; initials_offsets() has one item more:
  // the initials of initial_slots()[k] are initials_text()[off[k], off[k + 1]).
  const std::vector<std::uint32_t>& initial_slots() const { return initial_slots_; }
  const std::uint32_t* initials_offsets() const { return initials_off_.data(); }
  const char* initials_text() const { return initials_.data(); }

  // Bytes held by this chunk (texts and records), for the benchmarks.
  std::size_t memory_bytes() const;

 private:
  friend class IndexChunkBuilder;
  // Flags of an entry. Without kHasExtra the display name is the slice of
  // the path that ends `tail` bytes before its end and is as long as the
  // lower-case name.
  enum : std::uint8_t { kIsFile = 1, kHasInitials = 2, kHasExtra = 4, kOwnName = 8, kTailShift = 4 };
  static constexpr std::size_t kMaxTail = 15;
  struct Extra {  // own names, slices elsewhere in the path, built-in entries
    std::uint32_t slot;
    std::uint32_t name_off, name_len;  // own name in text_, or the slice inside the path
    std::uint32_t keywords_off, keywords_len;
    std::uint32_t icon_off, icon_len;  // icon_len 0: no icon
    bool has_keywords;
  };
  const Extra* extra(std::size_t i) const;
  std::string_view text(std::uint32_t off, std::uint32_t len) const { return {text_.data() + off, len}; }

  std::string lower_;
  std::vector<std::uint32_t> lower_off_{0};
  std::string paths_;
  std::vector<std::uint32_t> path_off_{0};
  std::vector<Category> category_;
  std::bitset<256> held_categories_;
  std::vector<std::uint8_t> flags_;
  std::vector<std::uint32_t> fuzzy_slots_;
  std::string initials_;
  std::vector<std::uint32_t> initial_slots_;
  std::vector<std::uint32_t> initials_off_{0};
  std::vector<Extra> extras_;  // sorted by slot
  std::string text_;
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
  bool add_builtin(std::string_view name, std::string_view keywords, std::string_view target, std::string_view icon);
  std::size_t size() const { return chunk_->size(); }
  // Hands the entries over in exact-size storage; the builder is empty afterwards.
  ChunkPtr finish();

 private:
  std::unique_ptr<IndexChunk> chunk_ = std::make_unique<IndexChunk>();
};

}  // namespace virtak
