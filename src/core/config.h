#pragma once
// The settings record and its file, config.json in the settings folder.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/secret.h"
#include "core/categories.h"

namespace virtak {

struct Hotkey {
  bool ctrl = true;
  bool alt = false;
  bool shift = false;
  bool win = false;
  std::string key = "Space";
  bool operator==(const Hotkey&) const = default;
};

enum class Theme { System, Dark, Light };
std::string_view theme_name(Theme t);

struct Config {
  Hotkey hotkey;
  bool launch_at_startup = false;
  Theme theme = Theme::System;
  bool blur = true;
  bool show_preview = true;
  std::uint64_t max_results = 14;
  std::string web_engine = "Google";
  bool online = true;
  std::string kakao_key;
  std::string datagokr_key;
  Categories categories;
  bool index_drives = true;
  bool index_network = true;
  std::vector<std::string> index_folders;
  std::vector<std::string> excluded_folders;
  std::uint64_t max_depth = 12;
  std::uint64_t network_depth = 4;
  std::uint32_t reindex_minutes = 60;
  bool first_run_done = false;
  bool auto_update = true;
  bool operator==(const Config&) const = default;
};

// Environment lookup: none when unset or not valid Unicode.
using EnvLookup = std::function<std::optional<std::string>(std::string_view)>;
// The process environment.
EnvLookup process_env();

Hotkey default_hotkey();
std::vector<std::string> default_excluded_folders(const EnvLookup& env = process_env());
Config default_config(const EnvLookup& env = process_env());

std::string config_dir(const EnvLookup& env = process_env());
std::string config_path(const EnvLookup& env = process_env());

// The two service keys as config.json stores them (sealed, or an older
// plain key); none for a key the file does not hold.
struct StoredKeys {
  std::optional<std::string> kakao_key;
  std::optional<std::string> datagokr_key;
  bool operator==(const StoredKeys&) const = default;
};

// Text <-> record. Parsing fails as a whole (none) on any rule broken;
// missing keys take their values from `defaults`. `stored`, when given,
// receives the keys' texts as the file holds them: a key sealed elsewhere
// reads as "" but its text is not lost.
std::optional<Config> parse_config(std::string_view text, const Config& defaults,
                                   const SecretProtector& secrets = system_protector(), StoredKeys* stored = nullptr);
// The file's text: a key given in `kept` is written as it stands there, the
// others sealed anew. None when a key could not be sealed, so that a failed
// protection never writes "" over a stored key.
std::optional<std::string> config_file_text(const Config& c, const StoredKeys& kept,
                                            const SecretProtector& secrets = system_protector());
// Every key sealed anew, one that cannot be sealed written as "": the text
// of a record that has no stored keys to lose (the tests' files).
std::string config_to_json(const Config& c, const SecretProtector& secrets = system_protector());

struct ConfigFileIo;

// Never fails: a missing or undecodable file is replaced by the defaults, an
// unparsable or unopenable one is left alone and the defaults are used.
Config load_config();
// The same, except that a file that exists but cannot be opened (another
// process holds it, or it is denied) gives none, so the caller can try again
// later instead of working on defaults. `io` reads and writes the file.
std::optional<Config> try_load_config();
std::optional<Config> try_load_config(const ConfigFileIo& io);
// Once, when there is no config.json yet: the earlier product name's file is
// copied in its place.
void copy_earlier_settings();
// The whole record; failures are silent. Other writers go through
// store_config_keys (core/config_file.h).
void save_config(const Config& c);
// The same with the keys in `kept` written as they stand and the rename
// tried `rename_attempts` times, 50 ms apart (one attempt never waits);
// false when the file was not replaced.
bool save_config(const Config& c, const StoredKeys& kept, int rename_attempts);

std::string web_search_url(const Config& c, std::string_view query);

}  // namespace virtak
