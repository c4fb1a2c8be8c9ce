#pragma once
// config.json as every reader and writer meets it now. Both processes write
// the file, so no writer puts its whole record there: each takes the lock of
// both processes, reads the file again and replaces only the keys it changed
// (store_config_keys), and a value another writer stored a moment ago
// survives.
#include <bitset>
#include <chrono>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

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
  Config config;      // when Parsed
  StoredKeys stored;  // when Parsed: the service keys as the file holds them
  std::string bytes;  // when NotText or Damaged: what the file held
};

// What a read of config.json found, from the file's bytes as read.
ConfigFileRead config_file_read(const FileRead& file);

// Beside config.json: the last file that was no settings record (not UTF-8,
// or damaged), kept when something replaced it.
inline constexpr std::string_view kUnreadableConfigName = "config.json.unreadable";

// Reading and whole-record writing of config.json; tests put a file in memory.
struct ConfigFileIo {
  std::function<ConfigFileRead()> read;
  // Replaces the file with the record, the keys in `kept` written as they
  // stand; false when the file was not replaced (also when a key could not
  // be sealed).
  std::function<bool(const Config&, const StoredKeys& kept)> write;
  // Keeps the bytes of a file that is no settings record under
  // kUnreadableConfigName, before anything replaces it; false when it failed.
  std::function<bool(std::string_view bytes)> keep_unreadable;
  // The lock both processes hold across read, merge and rename; false when
  // it could not be had in time.
  std::function<bool()> lock;
  std::function<void()> unlock;
  // Which version of the file is there now; none without a file.
  std::function<std::optional<FileStamp>()> stamp;
};

// Waiting through a rename that a reader holds up for a moment, or for the
// other process's merge, is right for a background thread; the settings
// window's thread never waits (kNoWait: one rename attempt, the lock only
// when it is free).
inline constexpr int kWaitingRenameAttempts = 20;
inline constexpr int kNoWait = 1;
inline constexpr std::chrono::milliseconds kWaitingLockTime{5000};
// The real file; a write tries its rename `rename_attempts` times, 50 ms apart.
ConfigFileIo config_file_io(int rename_attempts = kWaitingRenameAttempts);

// The one step by which every writer changes config.json, under the lock of
// both processes: the file is read as it is now and the values of `keys` are
// taken from `values`; every other key stays as the file has it, a sealed
// service key as its stored text, one found in the clear sealed (the save
// fails when it cannot be). A missing or damaged file is written whole as
// `values`, a damaged one kept beside it first; a file that cannot be read
// now is left alone. Gives the record the file holds afterwards (nothing is
// written when that is what it held already, with no key in the clear), or
// none when the file could not be read or replaced.
std::optional<Config> store_config_keys(const ConfigFileIo& io, const Config& values, ConfigKeys keys);

// The settings for use: a missing or undecodable file is replaced by the
// defaults, an unparsable one is left alone and the defaults are used; none
// while the file exists but cannot be read.
std::optional<Config> read_config_for_use(const ConfigFileIo& io);

// Settings read for use and the version of the file they were read from.
struct ConfigForUse {
  std::optional<Config> config;  // none: the file could not be read
  std::optional<FileStamp> stamp;
};
// read_config_for_use tried up to `attempts` times, `pause` between them,
// while the file cannot be read (a scanner or a sync tool holds it at
// logon, say).
ConfigForUse read_config_for_use(const ConfigFileIo& io, int attempts, const std::function<void()>& pause);
// How the main process reads its settings at start: about three seconds.
inline constexpr int kStartReadAttempts = 15;
inline constexpr std::chrono::milliseconds kStartReadPause{200};

}  // namespace virtak
