#include "ui/settings/settings_save.h"

#include <utility>

#include "base/platform.h"
#include "base/unicode.h"

namespace virtak {
namespace {

constexpr double kRetrySeconds = 1.0;

}  // namespace

ConfigFileRead read_config_file() {
  FileRead r = read_file(config_path());
  switch (r.status) {
    case ReadStatus::NotFound:
      return {ConfigFileState::Missing, {}};
    case ReadStatus::Failed:
      return {ConfigFileState::Busy, {}};
    case ReadStatus::Ok:
      break;
  }
  if (!is_valid_utf8(r.data)) return {ConfigFileState::Damaged, {}};
  std::optional<Config> parsed = parse_config(r.data, default_config());
  if (!parsed) return {ConfigFileState::Damaged, {}};
  return {ConfigFileState::Parsed, std::move(*parsed)};
}

Config merge_changed_keys(Config base, const Config& before, const Config& after) {
  auto take = [&](auto Config::*key) {
    if (!(after.*key == before.*key)) base.*key = after.*key;
  };
  take(&Config::hotkey);
  take(&Config::launch_at_startup);
  take(&Config::theme);
  take(&Config::blur);
  take(&Config::show_preview);
  take(&Config::max_results);
  take(&Config::web_engine);
  take(&Config::online);
  take(&Config::kakao_key);
  take(&Config::datagokr_key);
  take(&Config::categories);
  take(&Config::index_drives);
  take(&Config::index_network);
  take(&Config::index_folders);
  take(&Config::excluded_folders);
  take(&Config::max_depth);
  take(&Config::network_depth);
  take(&Config::reindex_minutes);
  take(&Config::first_run_done);
  take(&Config::auto_update);
  return base;
}

SettingsApp open_settings_app(const SettingsIo& io, SettingsPage page) {
  SettingsApp app;
  app.page = page;
  if (std::optional<Config> loaded = io.load_config()) {
    app.config = std::move(*loaded);
  } else {
    // Shown until the file can be read; never written.
    app.config = default_config();
    app.config_read = false;
  }
  app.saved_config = app.config;
  app.autostart_written = app.config.launch_at_startup;
  app.status = io.load_status().value_or(Status{});
  return app;
}

void refresh_settings(SettingsApp& app, const SettingsIo& io, double now) {
  if (now - app.last_status_reload <= kRetrySeconds) return;
  app.last_status_reload = now;
  if (std::optional<Status> status = io.load_status()) app.status = std::move(*status);
  if (app.config_read) return;
  std::optional<Config> loaded = io.load_config();
  if (!loaded) return;
  // What the user changed meanwhile goes over what was read.
  app.config = merge_changed_keys(*loaded, app.saved_config, app.config);
  app.saved_config = std::move(*loaded);
  app.autostart_written = app.saved_config.launch_at_startup;
  app.config_read = true;
}

SaveResult save_settings(SettingsApp& app, const SettingsIo& io, double now, bool final_attempt) {
  if (!app.config_read) return SaveResult::Unchanged;
  if (app.config.launch_at_startup != app.autostart_written) {
    io.set_autostart(app.config.launch_at_startup);
    app.autostart_written = app.config.launch_at_startup;
  }
  if (app.config == app.saved_config) {
    app.save_failed_at.reset();
    return SaveResult::Unchanged;
  }
  if (app.save_failed_at && now - *app.save_failed_at < kRetrySeconds && !final_attempt) return SaveResult::Waiting;

  // Only the keys changed here since the last save go into the file as it is
  // now: a value another writer stored meanwhile survives.
  ConfigFileRead file = io.read_config();
  if (file.state == ConfigFileState::Busy) {
    app.save_failed_at = now;
    return SaveResult::Failed;
  }
  // A missing or damaged file is written whole, as this window knows it.
  const Config& base = file.state == ConfigFileState::Parsed ? file.config : app.saved_config;
  Config merged = merge_changed_keys(base, app.saved_config, app.config);
  if (!io.write_config(merged)) {
    app.save_failed_at = now;
    return SaveResult::Failed;
  }
  app.save_failed_at.reset();
  app.saved_config = merged;
  // The window shows the other writers' values from now on; the registry
  // already follows theirs.
  app.autostart_written = merged.launch_at_startup;
  app.config = std::move(merged);
  return SaveResult::Saved;
}

}  // namespace virtak
