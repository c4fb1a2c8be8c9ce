#include "search/indexer.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string_view>
#include <thread>

#include "base/unicode.h"
#include "search/walk.h"

namespace virtak {

namespace {

std::string_view without_trailing_backslashes(std::string_view s) {
  while (!s.empty() && s.back() == '\\') s.remove_suffix(1);
  return s;
}

// The part of `folder` below `root` (empty for the root itself), or none when
// the folder is neither. The folder's own text, cut at the length of the
// root's, must lower-case as the root does and go on with a backslash:
// Windows tells K (Kelvin sign) from k and Ω (Ohm sign) from ω, whose
// lower-case forms have other lengths, so comparing equal lengths keeps such
// a folder apart and the cut never falls outside the text.
std::optional<std::string_view> path_below(std::string_view root, std::string_view folder) {
  root = without_trailing_backslashes(root);
  folder = without_trailing_backslashes(folder);
  if (folder.size() < root.size() || to_lower(folder.substr(0, root.size())) != to_lower(root)) return std::nullopt;
  if (folder.size() == root.size()) return std::string_view();
  if (folder[root.size()] != '\\') return std::nullopt;
  return folder.substr(root.size() + 1);
}

// Whether walking `root` with `depth` lists the contents of `folder`: the
// folder lies inside the root on a path boundary and no folder on the way
// (the folder itself included) is pruned, excluded, a link or too deep.
bool walk_covers(const std::string& root, const std::string& folder, std::uint64_t depth,
                 const std::vector<std::string>& excluded, DirectorySource& source) {
  const std::optional<std::string_view> rest = path_below(root, folder);
  if (!rest) return false;
  // Walk down the folder's own spelling, component by component.
  std::string base(without_trailing_backslashes(root));
  std::uint64_t level = 0;
  std::size_t start = 0;
  while (start <= rest->size()) {
    std::size_t cut = rest->find('\\', start);
    if (cut == std::string_view::npos) cut = rest->size();
    const std::string_view part = rest->substr(start, cut - start);
    start = cut + 1;
    if (part.empty()) continue;
    base += '\\';
    base += part;
    ++level;
    std::optional<DirItem> item = source.stat(base);
    if (!item || !item->is_dir || item->is_symlink || !index_dir_filter(*item, excluded)) return false;
  }
  // The folder's own contents must be listed too.
  return level < std::max<std::uint64_t>(depth, 1);
}

// index_roots with the excluded folders already normalised.
std::vector<IndexRoot> roots_of(const Config& config, const std::vector<std::string>& excluded,
                                const std::vector<std::string>& fixed_drive_roots,
                                const std::vector<DriveItem>& locations, DirectorySource& source) {
  std::vector<IndexRoot> roots;
  if (config.index_drives) {
    for (const std::string& r : fixed_drive_roots) roots.push_back({r, false});
  }
  for (const std::string& folder : config.index_folders) {
    std::string key = normalize_folder_path(folder);
    if (std::find(excluded.begin(), excluded.end(), key) != excluded.end()) continue;
    bool covered = false;
    for (const IndexRoot& r : roots) {
      if (!r.is_network && walk_covers(r.path, folder, config.max_depth, excluded, source)) {
        covered = true;
        break;
      }
    }
    if (covered) continue;
    roots.push_back({folder, folder.starts_with("\\\\")});
  }
  if (config.index_network) {
    for (const DriveItem& loc : locations) {
      bool listed = std::any_of(roots.begin(), roots.end(),
                                [&](const IndexRoot& r) { return equal_ignoring_ascii_case(r.path, loc.path); });
      if (!listed) roots.push_back({loc.path, true});
    }
  }
  return roots;
}

}  // namespace

std::vector<IndexRoot> index_roots(const Config& config, const std::vector<std::string>& fixed_drive_roots,
                                   const std::vector<DriveItem>& locations, DirectorySource& source) {
  return roots_of(config, normalize_folder_paths(config.excluded_folders), fixed_drive_roots, locations, source);
}

std::chrono::minutes reindex_wait(std::uint32_t reindex_minutes) {
  return std::chrono::minutes(std::max<std::uint32_t>(reindex_minutes, 5));
}

Indexer::Indexer(SharedIndexPtr index, SharedConfigPtr config, IndexerIo io)
    : index_(std::move(index)), config_(std::move(config)), io_(std::move(io)) {}

void Indexer::run_once() {
  const Config cfg = config_->snapshot();
  reindex_minutes_ = cfg.reindex_minutes;
  if (io_.set_indexing) io_.set_indexing();

  WalkOptions options;
  options.excluded = normalize_folder_paths(cfg.excluded_folders);
  options.now = io_.now;

  AppCatalog catalog = io_.catalog ? io_.catalog() : AppCatalog{};
  if (!catalog.entries) catalog.entries = IndexChunkBuilder().finish();
  options.known_names = &catalog.known_names;
  std::vector<ChunkPtr> chunks{catalog.entries};
  std::uint64_t total = catalog.entries->size();
  // Applications become searchable before the first walk has even begun.
  if (first_run_) index_->publish(chunks);

  std::vector<std::string> drives;
  if (cfg.index_drives && io_.fixed_drive_roots) drives = io_.fixed_drive_roots();
  std::vector<DriveItem> locations;
  if (cfg.index_network && io_.network_locations) locations = io_.network_locations();
  std::vector<IndexRoot> roots = roots_of(cfg, options.excluded, drives, locations, *io_.source);

  std::vector<std::pair<std::string, std::uint64_t>> counts;
  for (const IndexRoot& root : roots) {
    if (total >= io_.max_entries) break;
    if (io_.set_indexing_root) io_.set_indexing_root(root.path);
    options.deadline = io_.now() + (root.is_network ? std::chrono::seconds(120) : std::chrono::seconds(900));
    options.depth = root.is_network ? cfg.network_depth : cfg.max_depth;
    options.max_entries = io_.max_entries - total;
    ChunkPtr chunk = walk_root(*io_.source, root.path, options);
    total += chunk->size();
    counts.emplace_back(root.path, chunk->size());
    chunks.push_back(std::move(chunk));
    if (first_run_) index_->publish(chunks);
  }
  index_->publish(std::move(chunks));
  if (io_.set_indexed) io_.set_indexed(std::move(counts), total);
  first_run_ = false;
  runs_.fetch_add(1);
}

void Indexer::run_guarded() {
  std::string failure;
  try {
    run_once();
    return;
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "unknown exception";
  }
  // What is published stays searchable until a later run replaces it whole.
  first_run_ = false;
  if (io_.run_failed) io_.run_failed(failure);
}

void Indexer::run(Receiver<Signal> reindex) {
  for (;;) {
    run_guarded();
    Signal s;
    switch (reindex.recv_timeout(reindex_wait(reindex_minutes_), s)) {
      case RecvStatus::Timeout:
        break;
      case RecvStatus::Disconnected:
        return;
      case RecvStatus::Ok:
        // Signals sent in a burst collapse into one run.
        std::this_thread::sleep_for(io_.settle);
        reindex.drain();
        break;
    }
  }
}

}  // namespace virtak
