#include "ui/settings/settings_save.h"

#include <utility>

namespace virtak {
namespace {

constexpr double kRetrySeconds = 1.0;

// config.json once more while it could not be read; what the user changed
// meanwhile goes over what is read.
void read_config_again(SettingsApp& app, const SettingsIo& io) {
  std::optional<Config> loaded = io.load_config();
  if (!loaded) return;
  app.config = with_keys(*loaded, app.config, changed_keys(app.saved_config, app.config));
  app.saved_config = std::move(*loaded);
  app.autostart_written = app.saved_config.launch_at_startup;
  app.config_read = true;
}

}  // namespace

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
  if (!app.config_read) read_config_again(app, io);
}

SaveResult save_settings(SettingsApp& app, const SettingsIo& io, double now, bool final_attempt) {
  // The window closing gets one more try at reading the settings.
  if (!app.config_read && final_attempt) read_config_again(app, io);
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
  std::optional<Config> stored =
      store_config_keys(io.config_file, app.config, changed_keys(app.saved_config, app.config));
  if (!stored) {
    app.save_failed_at = now;
    return SaveResult::Failed;
  }
  app.save_failed_at.reset();
  app.saved_config = *stored;
  // The window shows the other writers' values from now on; the registry
  // already follows theirs.
  app.autostart_written = stored->launch_at_startup;
  app.config = std::move(*stored);
  return SaveResult::Saved;
}

bool settings_unsaved(const SettingsApp& app) { return !app.config_read || app.save_failed_at.has_value(); }

}  // namespace virtak
