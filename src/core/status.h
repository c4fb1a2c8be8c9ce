#pragma once
// The indexer's progress and the hot-key state, published in status.json for
// the settings process.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace virtak {

struct Status {
  std::uint64_t indexed_items = 0;
  std::string indexed_at;
  bool indexing = false;
  std::string indexing_root;
  bool hotkey_ok = false;
  std::vector<std::pair<std::string, std::uint64_t>> roots;
  bool operator==(const Status&) const = default;
};

std::string status_to_json(const Status& s);
std::optional<Status> parse_status(std::string_view text);

std::string status_path();
std::optional<Status> load_status();

// Updaters of the process's one record; each rewrites status.json while it
// holds the record's lock, so the file receives whole records in order.
void status_set_indexing();
void status_set_indexing_root(const std::string& root);
void status_set_indexed(std::vector<std::pair<std::string, std::uint64_t>> roots, std::uint64_t total);
// A run that ended without finishing: no longer indexing, the last
// finished run's counts kept.
void status_set_index_stopped();
void status_set_hotkey_ok(bool ok);

// A copy of the process's record (fresh when never updated).
Status status_snapshot();

}  // namespace virtak
