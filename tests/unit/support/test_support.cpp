/*
 * Implements the shared test helpers. ScopedEnv saves a variable's old value before setting it and
 * restores that value in its destructor. TempDir makes a uniquely named folder and removes it with
 * everything in it. fake_env answers lookups from a fixed map only.
 */
#include "support/test_support.h"

#include <atomic>
#include <chrono>
#include <filesystem>

#include "base/platform.h"

namespace virtak::test {

namespace fs = std::filesystem;

namespace {

std::string utf8(const fs::path& p) {
  std::u8string s = p.u8string();
  // Goes through u8string so non-ASCII names keep their UTF-8 bytes whatever the native path
  // encoding.
  return std::string(s.begin(), s.end());
}

fs::path from_utf8(const std::string& s) { return fs::path(std::u8string(s.begin(), s.end())); }

}  // namespace

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value)
    : name_(std::move(name)), old_(env_var(name_)) {
  set_env(name_, value);
}

ScopedEnv::~ScopedEnv() { set_env(name_, old_); }

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  // Process id, clock tick and a per-process counter together keep names distinct across processes
  // and between TempDirs made in the same tick.
  fs::path p = fs::temp_directory_path() / ("virtak-test-" + std::to_string(current_process_id()) + "-" +
                                            std::to_string(stamp) + "-" + std::to_string(counter++));
  fs::create_directories(p);
  path_ = utf8(p);
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of a destructor.
  fs::remove_all(from_utf8(path_), ec);
}

std::string TempDir::file(std::string_view name) const { return join_path(path_, name); }

EnvLookup fake_env(EnvVars vars) {
  return [vars = std::move(vars)](std::string_view name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

std::optional<std::string> read_text(const std::string& path) {
  FileRead r = read_file(path);
  if (r.status != ReadStatus::Ok) return std::nullopt;
  return std::move(r.data);
}

void write_text(const std::string& path, std::string_view text) { write_file(path, text); }

}  // namespace virtak::test
