#pragma once
// Helpers shared by the unit tests of both targets.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/config.h"

namespace virtak::test {

// Sets (or, with none, removes) a process environment variable for the life
// of the object and restores the old value afterwards.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const;

 private:
  std::string path_;
};

using EnvVars = std::map<std::string, std::string, std::less<>>;
// An environment holding only `vars`.
EnvLookup fake_env(EnvVars vars);

void set_env(const std::string& name, const std::optional<std::string>& value);
std::optional<std::string> read_text(const std::string& path);
void write_text(const std::string& path, std::string_view text);

}  // namespace virtak::test
