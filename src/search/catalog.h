#pragma once
// The first chunk of every index run: the built-in commands and the
// applications of the two Start-menu program folders, with the lower-case
// names already listed so that the directory walk can leave out shortcuts
// that would only repeat them.
#include <string>
#include <string_view>
#include <unordered_set>

#include "core/config.h"
#include "search/dir_walk.h"
#include "search/index.h"

namespace virtak {

struct AppCatalog {
  ChunkPtr entries;
  std::unordered_set<std::string> known_names;  // lower-case display names
};

// Replaces %windir%, %LOCALAPPDATA% and %ProgramFiles% (exact case), in that
// order; an unset variable's token is removed. Nothing else is interpreted.
std::string expand_env_vars(std::string_view text, const EnvLookup& env = process_env());

// Never fails: a missing variable or folder just contributes nothing.
// `exe_path` is the running program (the icon of its own commands); empty
// when unknown.
AppCatalog app_catalog(DirectorySource& source, const EnvLookup& env, std::string_view exe_path);

// The built-in commands alone, as app_catalog gives them with no variables
// set and no own path; for tools and benchmarks without a machine to read.
AppCatalog builtin_catalog();

#ifdef _WIN32
// The catalog of this machine: file system, process environment, own path.
AppCatalog app_catalog();
#endif

}  // namespace virtak
