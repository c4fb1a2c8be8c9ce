#pragma once
// config.json as every reader and writer meets it now. Both processes write
// the file without a lock between them, so no writer puts its whole record
// there: each reads the file again and replaces only the keys it changed
// (store_config_keys), and a value another writer stored a moment ago
// survives.
#include <bitset>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>

#include "base/platform.h"
#include "core/config.h"

namespace virtak {

// The twenty keys of config.json, in the file's order.
enum class ConfigKey {
  Hotkey,
  LaunchAtStartup,
  Theme,
  Blur,
  ShowPreview,
  MaxResults,
  WebEngine,
  Online,
  KakaoKey,
  DatagokrKey,
  Categories,
  IndexDrives,
  IndexNetwork,
  IndexFolders,
  ExcludedFolders,
  MaxDepth,
  NetworkDepth,
  ReindexMinutes,
  FirstRunDone,
  AutoUpdate,  // the last
};
inline constexpr std::size_t kConfigKeyCount = static_cast<std::size_t>(ConfigKey::AutoUpdate) + 1;
using ConfigKeys = std::bitset<kConfigKeyCount>;

ConfigKeys config_keys(std::initializer_list<ConfigKey> keys);
// The keys whose values differ between the two records.
ConfigKeys changed_keys(const Config& before, const Config& after);
// `base` with the values of `keys` taken from `from`.
Config with_keys(Config base, const Config& from, ConfigKeys keys);

enum class ConfigFileState {
  Parsed,   // read and parsed
  Missing,  // no file
  NotText,  // not UTF-8
  Damaged,  // UTF-8, but not a settings record
  Busy,     // exists but cannot be opened now (held or denied)
};

struct ConfigFileRead {
  ConfigFileState state = ConfigFileState::Missing;
  Config config;  // when Parsed
};

// What a read of config.json found, from the file's bytes as read.
ConfigFileRead config_file_read(const FileRead& file);

// Reading and whole-record writing of config.json; tests put a file in memory.
struct ConfigFileIo {
  std::function<ConfigFileRead()> read;
  // True when the file was replaced.
  std::function<bool(const Config&)> write;
};

// Waiting through a rename that a reader holds up for a moment is right for
// a background thread; the settings window's thread never waits.
inline constexpr int kWaitingRenameAttempts = 20;
inline constexpr int kNoWait = 1;
// The real file; a write tries its rename `rename_attempts` times, 50 ms apart.
ConfigFileIo config_file_io(int rename_attempts = kWaitingRenameAttempts);

// The one step by which every writer changes config.json: the file is read
// as it is now and the values of `keys` are taken from `values`; every other
// key stays as the file has it. A missing or damaged file is written whole as
// `values`; a file that cannot be read now is left alone. Gives the record
// the file holds afterwards (nothing is written when that is what it held
// already), or none when the file could not be read or replaced.
std::optional<Config> store_config_keys(const ConfigFileIo& io, const Config& values, ConfigKeys keys);

// The settings for use: a missing or undecodable file is replaced by the
// defaults, an unparsable one is left alone and the defaults are used; none
// while the file exists but cannot be read.
std::optional<Config> read_config_for_use(const ConfigFileIo& io);

}  // namespace virtak
