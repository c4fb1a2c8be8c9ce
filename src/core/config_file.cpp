#include "core/config_file.h"

#include <utility>

#include "base/platform.h"
#include "base/secret.h"
#include "base/session_lock.h"
#include "base/unicode.h"

namespace virtak {
namespace {

// Every key of the record with its member, in the file's order.
template <class F>
void for_each_key(F&& f) {
  f(ConfigKey::Hotkey, &Config::hotkey);
  f(ConfigKey::LaunchAtStartup, &Config::launch_at_startup);
  f(ConfigKey::Theme, &Config::theme);
  f(ConfigKey::Blur, &Config::blur);
  f(ConfigKey::ShowPreview, &Config::show_preview);
  f(ConfigKey::MaxResults, &Config::max_results);
  f(ConfigKey::WebEngine, &Config::web_engine);
  f(ConfigKey::Online, &Config::online);
  f(ConfigKey::KakaoKey, &Config::kakao_key);
  f(ConfigKey::DatagokrKey, &Config::datagokr_key);
  f(ConfigKey::Categories, &Config::categories);
  f(ConfigKey::IndexDrives, &Config::index_drives);
  f(ConfigKey::IndexNetwork, &Config::index_network);
  f(ConfigKey::IndexFolders, &Config::index_folders);
  f(ConfigKey::ExcludedFolders, &Config::excluded_folders);
  f(ConfigKey::MaxDepth, &Config::max_depth);
  f(ConfigKey::NetworkDepth, &Config::network_depth);
  f(ConfigKey::ReindexMinutes, &Config::reindex_minutes);
  f(ConfigKey::FirstRunDone, &Config::first_run_done);
  f(ConfigKey::AutoUpdate, &Config::auto_update);
}

std::size_t bit(ConfigKey key) { return static_cast<std::size_t>(key); }

}  // namespace

ConfigFileRead config_file_read(const FileRead& file) {
  ConfigFileRead out;
  switch (file.status) {
    case ReadStatus::NotFound:
      out.state = ConfigFileState::Missing;
      return out;
    case ReadStatus::Failed:
      out.state = ConfigFileState::Busy;
      return out;
    case ReadStatus::Ok:
      break;
  }
  std::optional<Config> parsed;
  if (!is_valid_utf8(file.data)) {
    out.state = ConfigFileState::NotText;
  } else if (!(parsed = parse_config(file.data, default_config(), system_protector(), &out.stored))) {
    out.state = ConfigFileState::Damaged;
  } else {
    out.state = ConfigFileState::Parsed;
    out.config = std::move(*parsed);
    return out;
  }
  out.bytes = file.data;
  return out;
}

ConfigKeys config_keys(std::initializer_list<ConfigKey> keys) {
  ConfigKeys out;
  for (ConfigKey key : keys) out.set(bit(key));
  return out;
}

ConfigKeys changed_keys(const Config& before, const Config& after) {
  ConfigKeys out;
  for_each_key([&](ConfigKey key, auto Config::*member) {
    if (!(before.*member == after.*member)) out.set(bit(key));
  });
  return out;
}

Config with_keys(Config base, const Config& from, ConfigKeys keys) {
  for_each_key([&](ConfigKey key, auto Config::*member) {
    if (keys.test(bit(key))) base.*member = from.*member;
  });
  return base;
}

ConfigFileIo config_file_io(int rename_attempts) {
  // One lock for both processes, opened once; never destroyed, as workers
  // may still save during exit.
  static SessionLock* const file_lock = new SessionLock("Virtak_Config_Mutex");
  const std::chrono::milliseconds lock_wait =
      rename_attempts > kNoWait ? kWaitingLockTime : std::chrono::milliseconds(0);
  ConfigFileIo io;
  io.read = [] { return config_file_read(read_file(config_path())); };
  io.write = [rename_attempts](const Config& c, const StoredKeys& kept) {
    return save_config(c, kept, rename_attempts);
  };
  io.keep_unreadable = [rename_attempts](std::string_view bytes) {
    return write_file_replacing(join_path(config_dir(), kUnreadableConfigName), bytes, rename_attempts);
  };
  io.lock = [lock_wait] { return file_lock->lock(lock_wait); };
  io.unlock = [] { file_lock->unlock(); };
  io.stamp = [] { return file_stamp(config_path()); };
  return io;
}

namespace {

std::optional<Config> store_locked(const ConfigFileIo& io, const Config& values, ConfigKeys keys) {
  ConfigFileRead file = io.read();
  switch (file.state) {
    case ConfigFileState::Busy:
      // Never replaced by a record made without the user's file.
      return std::nullopt;
    case ConfigFileState::Parsed: {
      Config merged = with_keys(file.config, values, keys);
      // A key sealed on another machine or account reads as "" here: while
      // its value stays, its stored text is written back as it was. A key
      // found in the clear is sealed now, even when nothing else changes.
      StoredKeys kept;
      bool in_clear = false;
      auto keep = [&](const std::string& now, const std::string& before, const std::optional<std::string>& stored,
                      std::optional<std::string>& out) {
        if (!stored || now != before) return;
        if (stored->starts_with(kSealedPrefix)) {
          out = stored;
        } else if (!stored->empty()) {
          in_clear = true;
        }
      };
      keep(merged.kakao_key, file.config.kakao_key, file.stored.kakao_key, kept.kakao_key);
      keep(merged.datagokr_key, file.config.datagokr_key, file.stored.datagokr_key, kept.datagokr_key);
      if (merged == file.config && !in_clear) return merged;
      if (!io.write(merged, kept)) return std::nullopt;
      return merged;
    }
    case ConfigFileState::NotText:
    case ConfigFileState::Damaged:
      // Nothing of it can be merged, but the user may still want it back.
      if (!io.keep_unreadable(file.bytes)) return std::nullopt;
      break;
    case ConfigFileState::Missing:
      break;
  }
  if (!io.write(values, StoredKeys{})) return std::nullopt;
  return values;
}

}  // namespace

std::optional<Config> store_config_keys(const ConfigFileIo& io, const Config& values, ConfigKeys keys) {
  // Held from the read to the rename: a merge of the other process in
  // between would be lost while its writer believes it saved.
  if (!io.lock()) return std::nullopt;
  struct Unlock {
    const ConfigFileIo& io;
    ~Unlock() { io.unlock(); }
  } unlock{io};
  return store_locked(io, values, keys);
}

std::optional<Config> read_config_for_use(const ConfigFileIo& io) {
  ConfigFileRead file = io.read();
  switch (file.state) {
    case ConfigFileState::Parsed:
      return std::move(file.config);
    case ConfigFileState::Busy:
      return std::nullopt;
    case ConfigFileState::Damaged:
      // Kept as the user left it until something saves the settings.
      return default_config();
    case ConfigFileState::Missing:
    case ConfigFileState::NotText:
      break;
  }
  // Through the merge step with no key of its own: settings another writer
  // put there meanwhile are used, not overwritten.
  const Config defaults = default_config();
  return store_config_keys(io, defaults, ConfigKeys{}).value_or(defaults);
}

ConfigForUse read_config_for_use(const ConfigFileIo& io, int attempts, const std::function<void()>& pause) {
  for (int attempt = 1;; ++attempt) {
    // Taken before the read: a save that slips in between is read again
    // later, never missed.
    std::optional<FileStamp> stamp = io.stamp();
    if (std::optional<Config> config = read_config_for_use(io)) return {std::move(config), stamp};
    if (attempt >= attempts) return {};
    pause();
  }
}

}  // namespace virtak
