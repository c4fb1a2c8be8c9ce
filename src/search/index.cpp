/*
 * Builds and reads the compact chunks of the search index. IndexChunkBuilder::add appends each
 * entry to column buffers (lower-case names, paths, initials, own texts), each with an offsets
 * vector whose item i+1 is the end of entry i. The display name is stored in one of three ways: as
 * a tail length packed into the flags, as an Extra record giving a slice of the path, or as its
 * own copy in text_. IndexChunk's accessors decode those same three cases. Extras and initial
 * slots are appended in slot order, so lookups can binary-search them.
 */
#include "search/index.h"

#include <algorithm>
#include <limits>

#include "base/hangul.h"
#include "base/unicode.h"

namespace virtak {

namespace {

// Positions at or past the end count as boundaries; a byte of the form 10xxxxxx is a UTF-8
// continuation byte and never starts a character.
bool is_char_boundary(std::string_view s, std::size_t pos) {
  return pos == 0 || pos >= s.size() || (static_cast<unsigned char>(s[pos]) & 0xC0) != 0x80;
}

// Every buffer is addressed by 32-bit offsets: a chunk never holds 4 GiB of
// any one kind of text.
bool fits(const std::string& buffer, std::size_t more) {
  // Written as a subtraction so the sum itself cannot wrap. The strict comparison keeps every end
  // offset below the 32-bit maximum; for example, with 10 bytes held, `more` must be under
  // 4294967285.
  return more < std::numeric_limits<std::uint32_t>::max() - buffer.size();
}

// Returns the start offset. Callers check fits() first, so the cast cannot truncate.
std::uint32_t append(std::string& buffer, std::string_view s) {
  const auto off = static_cast<std::uint32_t>(buffer.size());
  buffer.append(s);
  return off;
}

template <class T>
std::size_t capacity_bytes(const std::vector<T>& v) {
  return v.capacity() * sizeof(T);
}

}  // namespace

// The slice is bounds- and boundary-checked because name_start and name_len come from the caller's
// view and could split a multi-byte character.
std::string_view entry_name(const IndexEntry& e) {
  if (e.name) return *e.name;
  std::size_t end = static_cast<std::size_t>(e.name_start) + e.name_len;
  if (end <= e.path.size() && is_char_boundary(e.path, e.name_start) && is_char_boundary(e.path, end)) {
    return e.path.substr(e.name_start, e.name_len);
  }
  return e.path;
}

const IndexChunk::Extra* IndexChunk::extra(std::size_t i) const {
  // Most entries have no Extra, so the flag skips the binary search.
  if (!(flags_[i] & kHasExtra)) return nullptr;
  auto it = std::lower_bound(extras_.begin(), extras_.end(), i,
                             [](const Extra& x, std::size_t slot) { return x.slot < slot; });
  return it != extras_.end() && it->slot == i ? &*it : nullptr;
}

std::string_view IndexChunk::name(std::size_t i) const {
  if (const Extra* x = extra(i)) {
    if (flags_[i] & kOwnName) return text(x->name_off, x->name_len);
    return path(i).substr(x->name_off, x->name_len);
  }
  const std::string_view p = path(i);
  const std::size_t len = name_lower(i).size();
  // Example: path "C:\Docs\App.lnk" (15 bytes), tail 4, lower name "app" (3 bytes) gives a start
  // of 15 - 4 - 3 = 8, which is "App". add() only uses this form when the name and its lower-case
  // form have the same byte length.
  return p.substr(p.size() - (flags_[i] >> kTailShift) - len, len);
}

std::optional<std::string_view> IndexChunk::initials(std::size_t i) const {
  if (!(flags_[i] & kHasInitials)) return std::nullopt;
  // The kHasInitials flag guarantees that the slot is present, so k is the slot's own record,
  // bounded by offsets k and k+1.
  auto it = std::lower_bound(initial_slots_.begin(), initial_slots_.end(), static_cast<std::uint32_t>(i));
  const std::size_t k = static_cast<std::size_t>(it - initial_slots_.begin());
  return std::string_view(initials_.data() + initials_off_[k], initials_off_[k + 1] - initials_off_[k]);
}

std::optional<std::string_view> IndexChunk::keywords(std::size_t i) const {
  const Extra* x = extra(i);
  if (!x || !x->has_keywords) return std::nullopt;
  return text(x->keywords_off, x->keywords_len);
}

IndexEntry IndexChunk::entry(std::size_t i) const {
  IndexEntry e;
  e.path = path(i);
  e.name_lower = name_lower(i);
  e.initials = initials(i);
  const Extra* x = extra(i);
  // Decodes the name in the same three cases as name(), but keeps the slice as a start and length
  // rather than text.
  if (x && (flags_[i] & kOwnName)) {
    e.name = text(x->name_off, x->name_len);
  } else if (x) {
    e.name_start = x->name_off;
    e.name_len = x->name_len;
  } else {
    e.name_len = static_cast<std::uint32_t>(e.name_lower.size());
    e.name_start = static_cast<std::uint32_t>(e.path.size() - (flags_[i] >> kTailShift) - e.name_len);
  }
  e.category = category_[i];
  e.is_file = (flags_[i] & kIsFile) != 0;
  if (x && x->has_keywords) {
    e.keywords = text(x->keywords_off, x->keywords_len);
    if (x->icon_len > 0) e.icon = text(x->icon_off, x->icon_len);
  }
  return e;
}

std::size_t IndexChunk::memory_bytes() const {
  // Counts capacities, not sizes, because reserved space is held too; held_categories_ is already
  // inside sizeof.
  return sizeof(*this) + lower_.capacity() + paths_.capacity() + initials_.capacity() + text_.capacity() +
         capacity_bytes(lower_off_) + capacity_bytes(path_off_) + capacity_bytes(category_) + capacity_bytes(flags_) +
         capacity_bytes(fuzzy_slots_) + capacity_bytes(initial_slots_) + capacity_bytes(initials_off_) +
         capacity_bytes(extras_);
}

bool IndexChunkBuilder::add(std::string_view name, std::string_view path, Category category, bool is_file,
                            bool keep_name) {
  IndexChunk& c = *chunk_;
  const std::string lower = to_lower(name);
  std::optional<std::string> initials;
  if (has_hangul_syllable(name)) initials = initial_consonant_key(name);
  // Every limit is checked before anything is appended, so a false return leaves the chunk
  // unchanged.
  if (c.size() >= std::numeric_limits<std::uint32_t>::max() - 1 || !fits(c.lower_, lower.size()) ||
      !fits(c.paths_, path.size()) || !fits(c.text_, name.size()) ||
      (initials && !fits(c.initials_, initials->size()))) {
    return false;
  }
  const auto slot = static_cast<std::uint32_t>(c.size());

  std::uint8_t flags = is_file ? IndexChunk::kIsFile : 0;
  std::optional<IndexChunk::Extra> extra;
  std::size_t found = std::string_view::npos;
  // An empty name becomes an empty slice at the path's end (tail 0). rfind picks the last
  // occurrence; keep_name forces an own copy.
  if (!keep_name) found = name.empty() ? path.size() : path.rfind(name);
  if (found == std::string_view::npos) {
    flags |= IndexChunk::kOwnName;
    extra = IndexChunk::Extra{slot, append(c.text_, name), static_cast<std::uint32_t>(name.size()), 0, 0, 0, 0, false};
  } else {
    // Usually the name ends the path, or a shortcut's extension follows it:
    // then its place follows from the lengths and needs no record.
    const std::size_t tail = path.size() - found - name.size();
    // The tail must fit the four bits above kTailShift in the 8-bit flags, and name() takes the
    // name's length from the lower-case name.
    if (tail <= IndexChunk::kMaxTail && name.size() == lower.size()) {
      flags |= static_cast<std::uint8_t>(tail << IndexChunk::kTailShift);
    } else {
      extra = IndexChunk::Extra{
          slot, static_cast<std::uint32_t>(found), static_cast<std::uint32_t>(name.size()), 0, 0, 0, 0, false};
    }
  }
  if (extra) {
    flags |= IndexChunk::kHasExtra;
    c.extras_.push_back(*extra);
  }
  if (initials) {
    flags |= IndexChunk::kHasInitials;
    c.initial_slots_.push_back(slot);
    append(c.initials_, *initials);
    c.initials_off_.push_back(static_cast<std::uint32_t>(c.initials_.size()));
  }
  append(c.lower_, lower);
  c.lower_off_.push_back(static_cast<std::uint32_t>(c.lower_.size()));
  append(c.paths_, path);
  c.path_off_.push_back(static_cast<std::uint32_t>(c.paths_.size()));
  c.category_.push_back(category);
  c.held_categories_.set(category);
  c.flags_.push_back(flags);
  if (category == category::kApps || category == category::kSystem) c.fuzzy_slots_.push_back(slot);
  return true;
}

bool IndexChunkBuilder::add_builtin(std::string_view name, std::string_view keywords, std::string_view target,
                                    std::string_view icon) {
  const std::string kw = to_lower(keywords);
  // Checks the name, keywords and icon together, so the appends after add() cannot overflow text_.
  if (!fits(chunk_->text_, name.size() + kw.size() + icon.size())) return false;
  if (!add(name, target, category::kSystem, false, true)) return false;
  // keep_name leaves `found` at npos, so add() has just pushed this entry's own-name Extra.
  IndexChunk::Extra& x = chunk_->extras_.back();  // every kept name has one
  x.has_keywords = true;
  x.keywords_off = append(chunk_->text_, kw);
  x.keywords_len = static_cast<std::uint32_t>(kw.size());
  if (!icon.empty()) {
    x.icon_off = append(chunk_->text_, icon);
    x.icon_len = static_cast<std::uint32_t>(icon.size());
  }
  return true;
}

ChunkPtr IndexChunkBuilder::finish() {
  IndexChunk& c = *chunk_;
  for (std::string* s : {&c.lower_, &c.paths_, &c.initials_, &c.text_}) s->shrink_to_fit();
  for (std::vector<std::uint32_t>* v :
       {&c.lower_off_, &c.path_off_, &c.fuzzy_slots_, &c.initial_slots_, &c.initials_off_}) {
    v->shrink_to_fit();
  }
  c.category_.shrink_to_fit();
  c.flags_.shrink_to_fit();
  c.extras_.shrink_to_fit();
  ChunkPtr out(std::move(chunk_));
  // A fresh chunk lets the builder take new entries right away.
  chunk_ = std::make_unique<IndexChunk>();
  return out;
}

}  // namespace virtak
