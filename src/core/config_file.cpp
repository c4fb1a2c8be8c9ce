#include "core/config_file.h"

#include <utility>

#include "base/platform.h"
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
  switch (file.status) {
    case ReadStatus::NotFound:
      return {ConfigFileState::Missing, {}};
    case ReadStatus::Failed:
      return {ConfigFileState::Busy, {}};
    case ReadStatus::Ok:
      break;
  }
  if (!is_valid_utf8(file.data)) return {ConfigFileState::NotText, {}};
  std::optional<Config> parsed = parse_config(file.data, default_config());
  if (!parsed) return {ConfigFileState::Damaged, {}};
  return {ConfigFileState::Parsed, std::move(*parsed)};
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
  ConfigFileIo io;
  io.read = [] { return config_file_read(read_file(config_path())); };
  io.write = [rename_attempts](const Config& c) { return save_config(c, rename_attempts); };
  return io;
}

std::optional<Config> store_config_keys(const ConfigFileIo& io, const Config& values, ConfigKeys keys) {
  ConfigFileRead file = io.read();
  switch (file.state) {
    case ConfigFileState::Busy:
      // Never replaced by a record made without the user's file.
      return std::nullopt;
    case ConfigFileState::Parsed: {
      Config merged = with_keys(file.config, values, keys);
      if (merged == file.config) return merged;
      if (!io.write(merged)) return std::nullopt;
      return merged;
    }
    case ConfigFileState::Missing:
    case ConfigFileState::NotText:
    case ConfigFileState::Damaged:
      break;
  }
  // Nothing of the file can be kept.
  if (!io.write(values)) return std::nullopt;
  return values;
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

}  // namespace virtak
