/*
 * Keeps this process's one Status record in memory and mirrors it to status.json in the settings
 * folder. Each setter applies its change and rewrites the whole file while holding one mutex, so
 * writes reach the file in the order the changes happened. The record goes out as compact JSON
 * with fixed keys. Reading it back through load_status and parse_status rejects invalid UTF-8,
 * wrong value types and malformed roots.
 */
#include "core/status.h"

#include <mutex>

#include "base/json_strict.h"
#include "base/platform.h"
#include "base/time_text.h"
#include "base/unicode.h"
#include "core/config.h"

namespace virtak {

namespace {

// Whole or not at all: the settings process reads the file at any moment,
// and a quit between truncation and write would leave it empty. Failures
// are silent; the next update writes the whole record again.
void save_status(const Status& s) {
  // The folder is created before every write, so the file can still be written when the settings
  // folder does not exist yet.
  create_directories(config_dir());
  write_file_replacing(status_path(), status_to_json(s));
}

std::mutex g_status_mutex;
Status g_status;  // fresh until the first update of this process

template <typename Change>
void update_status(Change change) {
  std::lock_guard<std::mutex> lock(g_status_mutex);
  change(g_status);
  // Saving inside the lock keeps a slower writer from putting an older record over a newer one.
  save_status(g_status);
}

// Each element must be a two-element array of a string and an unsigned count. For example,
// [["C:\\",12]] gives one root. A single bad element fails the whole list.
bool read_roots(const Json& j, std::vector<std::pair<std::string, std::uint64_t>>& out) {
  if (!j.is_array()) return false;
  std::vector<std::pair<std::string, std::uint64_t>> roots;
  for (const Json& e : j) {
    std::pair<std::string, std::uint64_t> root;
    if (!e.is_array() || e.size() != 2 || !read_string(e[0], root.first) || !read_u64(e[1], root.second)) {
      return false;
    }
    roots.push_back(std::move(root));
  }
  // The caller's list is replaced only after every element has passed, so a failed read leaves it
  // untouched.
  out = std::move(roots);
  return true;
}

}  // namespace

std::string status_to_json(const Status& s) {
  OrderedJson roots = OrderedJson::array();
  // Each pair is written as the two-element array that read_roots expects: ("D:\\", 5) becomes
  // ["D:\\",5].
  for (const auto& [path, count] : s.roots) roots.push_back(OrderedJson::array({path, count}));
  OrderedJson j = OrderedJson::object();
  j["indexed_items"] = s.indexed_items;
  j["indexed_at"] = s.indexed_at;
  j["indexing"] = s.indexing;
  j["indexing_root"] = s.indexing_root;
  j["hotkey_ok"] = s.hotkey_ok;
  j["roots"] = std::move(roots);
  return json_dump_compact(j);
}

std::optional<Status> parse_status(std::string_view text) {
  std::optional<Json> j = parse_json_strict(text);
  if (!j) return std::nullopt;
  Status s;
  bool ok = read_record(*j, {{"indexed_items", [&](const Json& v) { return read_u64(v, s.indexed_items); }},
                             {"indexed_at", [&](const Json& v) { return read_string(v, s.indexed_at); }},
                             {"indexing", [&](const Json& v) { return read_bool(v, s.indexing); }},
                             {"indexing_root", [&](const Json& v) { return read_string(v, s.indexing_root); }},
                             {"hotkey_ok", [&](const Json& v) { return read_bool(v, s.hotkey_ok); }},
                             {"roots", [&](const Json& v) { return read_roots(v, s.roots); }}});
  if (!ok) return std::nullopt;
  return s;
}

std::string status_path() { return join_path(config_dir(), "status.json"); }

std::optional<Status> load_status() {
  FileRead r = read_file(status_path());
  // A missing or unreadable file and bytes that are not UTF-8 all give no status.
  if (r.status != ReadStatus::Ok || !is_valid_utf8(r.data)) return std::nullopt;
  return parse_status(r.data);
}

void status_set_indexing() {
  update_status([](Status& s) { s.indexing = true; });
}

void status_set_indexing_root(const std::string& root) {
  update_status([&](Status& s) { s.indexing_root = root; });
}

void status_set_indexed(std::vector<std::pair<std::string, std::uint64_t>> roots, std::uint64_t total) {
  update_status([&](Status& s) {
    s.indexing = false;
    s.indexing_root.clear();
    s.indexed_items = total;
    s.indexed_at = local_timestamp();
    s.roots = std::move(roots);
  });
}

void status_set_index_stopped() {
  update_status([](Status& s) {
    s.indexing = false;
    s.indexing_root.clear();
  });
}

void status_set_hotkey_ok(bool ok) {
  update_status([&](Status& s) { s.hotkey_ok = ok; });
}

// The copy is taken under the lock, so the caller never sees a record that is only half-updated.
Status status_snapshot() {
  std::lock_guard<std::mutex> lock(g_status_mutex);
  return g_status;
}

}  // namespace virtak
