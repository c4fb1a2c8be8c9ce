// Test-only tool: prints what the index's walk, catalog and drive discovery
// produce on this machine, one JSON object per line (UTF-8).
//
//   index_probe walk ROOT [--depth N] [--max-entries N] [--exclude DIR]...
//   index_probe catalog
//   index_probe drives
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/wide_win.h"
#include "core/drives.h"
#include "search/catalog.h"
#include "search/dir_source_win.h"
#include "search/walk.h"

namespace {

using namespace virtak;
using nlohmann::ordered_json;

void emit(const ordered_json& j) {
  std::string line = j.dump(-1, ' ', false, ordered_json::error_handler_t::replace) + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
}

void print_chunk(const IndexChunk& chunk) {
  for (std::size_t i = 0; i < chunk.size(); ++i) {
    IndexEntry e = chunk.entry(i);
    emit({{"name", std::string(entry_name(e))},
          {"path", std::string(e.path)},
          {"category", e.category},
          {"is_file", e.is_file},
          {"initials", e.initials ? ordered_json(std::string(*e.initials)) : ordered_json(nullptr)}});
  }
}

int usage() {
  std::fprintf(stderr,
               "usage: index_probe walk ROOT [--depth N] [--max-entries N] [--exclude DIR]... | catalog | drives\n");
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> a;
  for (int i = 1; i < argc; ++i) a.push_back(from_wide(argv[i]));
  if (a.empty()) return usage();
  if (a[0] == "walk" && a.size() >= 2) {
    WalkOptions options;
    options.depth = 12;
    std::vector<std::string> excluded;
    for (std::size_t i = 2; i < a.size(); ++i) {
      if (i + 1 >= a.size()) return usage();
      const std::string& value = a[++i];
      if (a[i - 1] == "--depth") {
        options.depth = std::stoull(value);
      } else if (a[i - 1] == "--max-entries") {
        options.max_entries = std::stoull(value);
      } else if (a[i - 1] == "--exclude") {
        excluded.push_back(value);
      } else {
        return usage();
      }
    }
    options.excluded = normalize_folder_paths(excluded);
    WinDirectorySource source;
    print_chunk(*walk_root(source, a[1], options));
    return 0;
  }
  if (a[0] == "catalog" && a.size() == 1) {
    print_chunk(*app_catalog().entries);
    return 0;
  }
  if (a[0] == "drives" && a.size() == 1) {
    for (const DriveItem& d : fixed_drives()) emit({{"path", d.path}, {"label", d.label}, {"network", false}});
    for (const DriveItem& d : network_locations()) emit({{"path", d.path}, {"label", d.label}, {"network", true}});
    return 0;
  }
  return usage();
}
