#include "search/index.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/hangul.h"
#include "base/unicode.h"

namespace virtak {

namespace {

bool is_char_boundary(std::string_view s, std::size_t pos) {
  return pos == 0 || pos >= s.size() || (static_cast<unsigned char>(s[pos]) & 0xC0) != 0x80;
}

}  // namespace

std::string_view entry_name(const IndexEntry& e) {
  if (e.name) return *e.name;
  std::size_t end = static_cast<std::size_t>(e.name_start) + e.name_len;
  if (end <= e.path.size() && is_char_boundary(e.path, e.name_start) && is_char_boundary(e.path, end)) {
    return e.path.substr(e.name_start, e.name_len);
  }
  return e.path;
}

std::string_view IndexChunk::name(std::size_t i) const {
  const Slot& s = slots_[i];
  if (s.flags & kOwnName) return text(s.name_off, s.name_len);
  return path(i).substr(s.name_off, s.name_len);
}

std::optional<std::string_view> IndexChunk::initials(std::size_t i) const {
  const Slot& s = slots_[i];
  if (!(s.flags & kHasInitials)) return std::nullopt;
  return text(s.initials_off, s.initials_len);
}

const IndexChunk::Extras* IndexChunk::extras(std::size_t i) const {
  if (!(slots_[i].flags & kHasExtras)) return nullptr;
  auto it = std::lower_bound(extras_.begin(), extras_.end(), i,
                             [](const Extras& x, std::size_t slot) { return x.slot < slot; });
  return it != extras_.end() && it->slot == i ? &*it : nullptr;
}

std::optional<std::string_view> IndexChunk::keywords(std::size_t i) const {
  const Extras* x = extras(i);
  if (!x) return std::nullopt;
  return text(x->keywords_off, x->keywords_len);
}

IndexEntry IndexChunk::entry(std::size_t i) const {
  const Slot& s = slots_[i];
  IndexEntry e;
  e.path = path(i);
  e.name_lower = name_lower(i);
  e.initials = initials(i);
  if (s.flags & kOwnName) {
    e.name = text(s.name_off, s.name_len);
  } else {
    e.name_start = s.name_off;
    e.name_len = s.name_len;
  }
  e.category = s.category;
  e.is_file = (s.flags & kIsFile) != 0;
  if (const Extras* x = extras(i)) {
    e.keywords = keywords(i);
    if (x->icon_len > 0) e.icon = text(x->icon_off, x->icon_len);
  }
  return e;
}

std::size_t IndexChunk::memory_bytes() const {
  return sizeof(*this) + text_size_ + slots_.capacity() * sizeof(Slot) + extras_.capacity() * sizeof(Extras);
}

std::uint32_t IndexChunkBuilder::put(std::string_view s) {
  std::uint32_t off = static_cast<std::uint32_t>(text_.size());
  text_.append(s);
  return off;
}

bool IndexChunkBuilder::add(std::string_view name, std::string_view path, Category category, bool is_file,
                            bool keep_name) {
  std::string lower = to_lower(name);
  std::optional<std::string> initials;
  if (has_hangul_syllable(name)) initials = initial_consonant_key(name);
  std::size_t need = path.size() + lower.size() + (initials ? initials->size() : 0) + (keep_name ? name.size() : 0);
  // Offsets are 32-bit: a chunk never holds 4 GiB of text.
  if (text_.size() + need + name.size() >= std::numeric_limits<std::uint32_t>::max()) return false;

  IndexChunk::Slot s{};
  s.category = category;
  s.flags = is_file ? IndexChunk::kIsFile : 0;
  s.path_off = put(path);
  s.path_len = static_cast<std::uint32_t>(path.size());

  std::size_t found = std::string_view::npos;
  if (!keep_name) found = name.empty() ? path.size() : path.rfind(name);
  if (found != std::string_view::npos) {
    s.name_off = static_cast<std::uint32_t>(found);
    s.name_len = static_cast<std::uint32_t>(name.size());
  } else {
    s.flags |= IndexChunk::kOwnName;
    s.name_off = put(name);
    s.name_len = static_cast<std::uint32_t>(name.size());
  }
  // Most names are already lower case: share their bytes instead of a copy.
  if (lower == name) {
    s.lower_off = (s.flags & IndexChunk::kOwnName) ? s.name_off : s.path_off + s.name_off;
  } else {
    s.lower_off = put(lower);
  }
  s.lower_len = static_cast<std::uint32_t>(lower.size());
  if (initials) {
    s.flags |= IndexChunk::kHasInitials;
    s.initials_off = put(*initials);
    s.initials_len = static_cast<std::uint32_t>(initials->size());
  }
  slots_.push_back(s);
  return true;
}

bool IndexChunkBuilder::add_builtin(std::string_view name, std::string_view keywords, std::string_view target,
                                    std::string_view icon) {
  if (!add(name, target, category::kSystem, false, true)) return false;
  std::string kw = to_lower(keywords);
  IndexChunk::Extras x{};
  x.slot = static_cast<std::uint32_t>(slots_.size() - 1);
  x.keywords_off = put(kw);
  x.keywords_len = static_cast<std::uint32_t>(kw.size());
  if (!icon.empty()) {
    x.icon_off = put(icon);
    x.icon_len = static_cast<std::uint32_t>(icon.size());
  }
  slots_.back().flags |= IndexChunk::kHasExtras;
  extras_.push_back(x);
  return true;
}

ChunkPtr IndexChunkBuilder::finish() {
  auto chunk = std::make_shared<IndexChunk>();
  chunk->text_size_ = text_.size();
  chunk->text_ = std::make_unique<char[]>(text_.size() + 1);
  std::memcpy(chunk->text_.get(), text_.data(), text_.size());
  chunk->slots_.assign(slots_.begin(), slots_.end());  // exact capacity
  chunk->extras_.assign(extras_.begin(), extras_.end());
  text_ = std::string();
  slots_ = {};
  extras_ = {};
  return chunk;
}

}  // namespace virtak
