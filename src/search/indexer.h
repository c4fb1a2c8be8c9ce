#pragma once
// The in-memory index and the thread that builds it: a catalog chunk and one
// chunk per root, rebuilt at every run and replaced as a whole.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/channel.h"
#include "core/config.h"
#include "core/drives.h"
#include "core/shared_config.h"
#include "search/catalog.h"
#include "search/dir_walk.h"
#include "search/index.h"
#include "search/shared_index.h"

namespace virtak {

inline constexpr std::uint64_t MAX_INDEX_ENTRIES = 1200000;

struct IndexRoot {
  std::string path;
  bool is_network = false;
  bool operator==(const IndexRoot&) const = default;
};

// The roots of one run: fixed drives, extra folders that no earlier root
// already covers, then network locations not listed yet. `source` tells
// whether a drive walk would really reach an extra folder.
std::vector<IndexRoot> index_roots(const Config& config, const std::vector<std::string>& fixed_drive_roots,
                                   const std::vector<DriveItem>& locations, DirectorySource& source);

// The pause between runs: the configured minutes, at least five.
std::chrono::minutes reindex_wait(std::uint32_t reindex_minutes);

// What a run needs from the machine; replaced by fakes in tests.
struct IndexerIo {
  DirectorySource* source = nullptr;
  std::function<std::vector<std::string>()> fixed_drive_roots;
  std::function<std::vector<DriveItem>()> network_locations;
  std::function<AppCatalog()> catalog;
  std::function<std::chrono::steady_clock::time_point()> now = [] { return std::chrono::steady_clock::now(); };
  std::chrono::milliseconds settle = std::chrono::milliseconds(300);
  // Progress; the status file in the product.
  std::function<void()> set_indexing;
  std::function<void(const std::string& root)> set_indexing_root;
  std::function<void(std::vector<std::pair<std::string, std::uint64_t>> roots, std::uint64_t total)> set_indexed;
  // A run that ended in an exception (out of memory, say), with its text.
  std::function<void(const std::string& what)> run_failed;
  // The most entries of one run, catalog included.
  std::uint64_t max_entries = MAX_INDEX_ENTRIES;
};

class Indexer {
 public:
  Indexer(SharedIndexPtr index, SharedConfigPtr config, IndexerIo io);
  // One whole run. On the first run the catalog and every finished root are
  // published at once; every run ends by publishing the whole new list.
  void run_once();
  // Runs, then waits for the interval or a re-index signal, until every
  // sender is gone. A run that fails is reported and ends there; the index
  // it had published stays, and the thread goes on.
  void run(Receiver<Signal> reindex);
  std::uint64_t runs() const { return runs_.load(); }

 private:
  void run_guarded();

  SharedIndexPtr index_;
  SharedConfigPtr config_;
  IndexerIo io_;
  bool first_run_ = true;
  std::uint32_t reindex_minutes_ = 60;  // of the last run's snapshot
  std::atomic<std::uint64_t> runs_{0};
};

}  // namespace virtak
