// Test-only tool: runs the search engine over a list of paths without a
// window and prints, per query, the ranked hits and the rows as JSON lines.
//
//   search_probe --entries FILE [--catalog] [--config CONFIG_JSON]
//                (--query TEXT | --queries FILE)
//
// FILE lists one Windows path per line; a trailing backslash marks a folder.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/platform.h"
#include "base/unicode.h"
#include "core/config.h"
#include "search/catalog.h"
#include "search/rows.h"
#include "search/search.h"
#include "search/walk.h"

namespace {

using namespace virtak;
using nlohmann::ordered_json;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(std::move(line));
    start = end + 1;
  }
  return out;
}

DirItem item_of(std::string path) {
  DirItem item;
  item.is_dir = path.size() > 3 && path.back() == '\\';
  while (path.size() > 3 && path.back() == '\\') path.pop_back();
  std::size_t cut = path.find_last_of('\\');
  item.name = cut == std::string::npos || path.size() <= 3 ? path : path.substr(cut + 1);
  item.path = std::move(path);
  return item;
}

const char* kind_name(const ResultItem& item) {
  static const char* const kNames[] = {"Entry", "Calc", "Currency", "Stock", "Place", "Link", "WebSearch"};
  return kNames[item.index()];
}

int usage() {
  std::fprintf(stderr,
               "usage: search_probe --entries FILE [--catalog] [--config FILE] (--query TEXT | --queries FILE)\n");
  return 2;
}

int run(const std::vector<std::string>& args) {
  std::string entries_file, config_file, queries_file;
  std::vector<std::string> queries;
  bool catalog = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
    const std::string* v = nullptr;
    if (a == "--catalog") {
      catalog = true;
    } else if (a == "--entries" && (v = value())) {
      entries_file = *v;
    } else if (a == "--config" && (v = value())) {
      config_file = *v;
    } else if (a == "--query" && (v = value())) {
      queries.push_back(*v);
    } else if (a == "--queries" && (v = value())) {
      queries_file = *v;
    } else {
      return usage();
    }
  }
  if (entries_file.empty() || (queries.empty() && queries_file.empty())) return usage();

  Config config = default_config();
  if (!config_file.empty()) {
    FileRead r = read_file(config_file);
    std::optional<Config> parsed;
    if (r.status == ReadStatus::Ok) parsed = parse_config(r.data, default_config());
    if (!parsed) {
      std::fprintf(stderr, "search_probe: cannot read the config file\n");
      return 1;
    }
    config = *parsed;
  }
  FileRead entries = read_file(entries_file);
  if (entries.status != ReadStatus::Ok) {
    std::fprintf(stderr, "search_probe: cannot read the entries file\n");
    return 1;
  }
  if (!queries_file.empty()) {
    FileRead q = read_file(queries_file);
    if (q.status != ReadStatus::Ok) return usage();
    for (std::string& line : lines_of(q.data)) queries.push_back(std::move(line));
  }

  std::vector<ChunkPtr> chunks;
  std::unordered_set<std::string> known;
  if (catalog) {
    AppCatalog c = builtin_catalog();
    chunks.push_back(c.entries);
    known = std::move(c.known_names);
  }
  IndexChunkBuilder builder;
  for (const std::string& line : lines_of(entries.data)) {
    if (!line.empty()) add_walked_item(builder, item_of(line), catalog ? &known : nullptr);
  }
  chunks.push_back(builder.finish());

  for (const std::string& query : queries) {
    std::string trimmed(trim(query));
    ordered_json out;
    out["query"] = query;
    ordered_json hits = ordered_json::array();
    std::vector<ScoredEntry> ranked = rank_index(trimmed, chunks, config);
    for (const ScoredEntry& h : ranked) {
      IndexEntry e = h.chunk->entry(h.index);
      hits.push_back({{"name", std::string(entry_name(e))},
                      {"path", std::string(e.path)},
                      {"category", e.category},
                      {"score", h.score}});
    }
    out["hits"] = std::move(hits);
    ordered_json rows = ordered_json::array();
    for (const ResultRow& row : build_sections(trimmed, limit_hits(ranked, chunks, config), nullptr, config)) {
      rows.push_back({{"label", row.label ? ordered_json(*row.label) : ordered_json(nullptr)},
                      {"kind", kind_name(row.item)},
                      {"title", result_title(row.item)},
                      {"category", item_category(row.item)}});
    }
    out["rows"] = std::move(rows);
    std::string text = out.dump(-1, ' ', false, ordered_json::error_handler_t::replace) + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
  return 0;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::wstring_view w(argv[i]);
    args.push_back(utf16_to_utf8_lossy(std::u16string_view(reinterpret_cast<const char16_t*>(w.data()), w.size())));
  }
  return run(args);
}
#else
int main(int argc, char** argv) { return run(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
