#include "search/walk.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <unordered_map>
#include <utility>

#include "base/unicode.h"

namespace virtak {

namespace {

// The clock is read only this often, counted in walked items.
constexpr std::uint64_t kClockStride = 2048;

constexpr std::array<std::string_view, 7> kSkippedFolders = {
    "appdata", "msocache", "config.msi", "__pycache__", "windows.old", "node_modules", "system volume information"};

}  // namespace

std::optional<std::size_t> extension_dot(std::string_view name) {
  if (name == "..") return std::nullopt;
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return dot;
}

std::optional<std::string> file_extension(std::string_view file_name) {
  std::optional<std::size_t> dot = extension_dot(file_name);
  if (!dot) return std::nullopt;
  return to_lower(file_name.substr(*dot + 1));
}

Category category_for_extension(std::string_view lower_ext) {
  static const std::unordered_map<std::string_view, Category> table = [] {
    std::unordered_map<std::string_view, Category> t;
    auto put = [&t](Category c, std::initializer_list<std::string_view> exts) {
      for (std::string_view e : exts) t.emplace(e, c);
    };
    put(category::kApps, {"lnk", "appref-ms"});
    put(category::kDocuments, {"md", "doc", "hwp", "txt", "rtf", "odt", "log", "docx", "hwpx", "pages"});
    put(category::kPdf, {"pdf"});
    put(category::kSpreadsheets, {"xls", "csv", "ods", "xlsx", "xlsm", "numbers"});
    put(category::kPresentations, {"ppt", "odp", "key", "pptx"});
    put(category::kImages, {"jpg", "png", "gif", "bmp", "svg", "tif", "ico", "psd", "jpeg", "webp", "heic", "tiff"});
    put(category::kVideos, {"mp4", "mkv", "avi", "mov", "wmv", "m4v", "webm"});
    put(category::kMusic, {"mp3", "wav", "m4a", "aac", "ogg", "wma", "flac"});
    return t;
  }();
  auto it = table.find(lower_ext);
  return it == table.end() ? category::kOther : it->second;
}

std::string normalize_folder_path(std::string_view folder) {
  std::string lower = to_lower(folder);
  while (!lower.empty() && lower.back() == '\\') lower.pop_back();
  return lower;
}

std::vector<std::string> normalize_folder_paths(const std::vector<std::string>& folders) {
  std::vector<std::string> out;
  out.reserve(folders.size());
  for (const std::string& f : folders) out.push_back(normalize_folder_path(f));
  return out;
}

bool is_excluded_folder(std::string_view path, const std::vector<std::string>& excluded) {
  if (excluded.empty()) return false;
  // Matched as the settings spell a folder: an unpaired surrogate as U+FFFD.
  std::string lower = to_lower(wtf8_to_utf8_lossy(path));
  for (const std::string& ex : excluded) {
    // A blank entry would otherwise match every UNC path through its leading backslash.
    if (ex.empty()) continue;
    if (!lower.starts_with(ex)) continue;
    if (lower.size() == ex.size() || lower[ex.size()] == '\\') return true;
  }
  return false;
}

bool index_dir_filter(const DirItem& item, const std::vector<std::string>& excluded) {
  // A drive root has no file name; its path stands in for it. No character
  // lower-cases to '$', '.' or '~', so the raw first byte decides.
  std::string_view raw = item.name.empty() ? std::string_view(item.path) : std::string_view(item.name);
  if (!raw.empty() && (raw[0] == '$' || raw[0] == '.' || raw[0] == '~')) return false;
  if (item.is_symlink || !item.is_dir) return true;
  std::string name = to_lower(raw);
  if (std::find(kSkippedFolders.begin(), kSkippedFolders.end(), name) != kSkippedFolders.end()) return false;
  if (name.starts_with("onedrive")) return false;
  if (item.attributes & (kAttrHidden | kAttrSystem)) return false;
  return !is_excluded_folder(item.path, excluded);
}

bool add_walked_item(IndexChunkBuilder& builder, const DirItem& item,
                     const std::unordered_set<std::string>* known_names) {
  if (item.is_symlink) return true;
  if (item.is_dir) return builder.add(item.name, item.path, category::kFolders, true, false);

  std::string_view name = item.name;
  std::optional<std::string> ext = file_extension(name);
  if (!ext) return builder.add(name, item.path, category::kOther, true, false);
  bool lnk = *ext == "lnk";
  if (lnk || *ext == "url") {
    // Shortcuts show without their extension; one to an application the
    // catalog already holds would only repeat it.
    std::string_view stem = name.substr(0, *extension_dot(name));
    if (known_names && known_names->count(to_lower(stem))) return true;
    return builder.add(stem, item.path, lnk ? category::kApps : category::kOther, true, false);
  }
  return builder.add(name, item.path, category_for_extension(*ext), true, false);
}

ChunkPtr walk_root(DirectorySource& source, const std::string& root, const WalkOptions& options) {
  IndexChunkBuilder builder;
  const std::vector<std::string>& excluded = options.excluded;
  // The root is the user's own choice: a drive root reports hidden+system and a
  // chosen ".notes" folder is wanted, so only the excluded list applies to it,
  // and only to whether it is opened (the visitor below decides).
  WalkFilter filter = [&excluded](const DirItem& item, std::size_t depth) {
    return depth == 0 || index_dir_filter(item, excluded);
  };

  std::uint64_t depth = std::max<std::uint64_t>(options.depth, 1);
  std::size_t max_depth =
      static_cast<std::size_t>(std::min<std::uint64_t>(depth, std::numeric_limits<std::size_t>::max()));
  std::uint64_t seq = 0;
  const std::unordered_set<std::string>* known = options.known_names;

  walk_tree(source, root, max_depth, filter, [&](const WalkEvent& ev) {
    std::uint64_t n = seq++;
    if (ev.depth == 0) {
      // Null: the root cannot be read, and the chunk stays empty.
      if (!ev.item) return false;
      builder.add(source.display_name(root), root, category::kFolders, true, false);
      // An excluded root stays findable itself but is never opened.
      return !is_excluded_folder(ev.item->path, excluded);
    }
    if (!ev.item) return true;
    if (builder.size() >= options.max_entries) return false;
    if (options.deadline && n % kClockStride == 0) {
      WalkOptions::Clock::time_point now = options.now ? options.now() : WalkOptions::Clock::now();
      if (now > *options.deadline) return false;
    }
    return add_walked_item(builder, *ev.item, known);
  });
  return builder.finish();
}

}  // namespace virtak
