/*
 * Binds the maintenance loop to the real system calls and starts the main process's updater
 * threads. Startup records the running version and, when that yields a version to greet, starts a
 * thread that shows a balloon after a delay. It then starts the maintenance loop on its own
 * detached thread.
 */
#include "update/updater.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "base/threads.h"
#include "core/config.h"
#include "core/shell_requests.h"
#include "core/window_control_win.h"
#include "update/installer.h"
#include "update/maintenance.h"

namespace virtak {

namespace {

void sleep_seconds(std::int64_t seconds) { std::this_thread::sleep_for(std::chrono::seconds(seconds)); }

MaintenanceIo system_maintenance_io() {
  MaintenanceIo io;
  io.check = [] { return check_for_update(false); };
  // Returning nullopt when the config cannot be loaded lets the loop tell an unreadable config
  // apart from auto-update being off.
  io.auto_update = []() -> std::optional<bool> {
    std::optional<Config> config = try_load_config();
    if (!config) return std::nullopt;
    return config->auto_update;
  };
  io.search_window_visible = [] { return search_window_visible(); };
  io.install = [](const UpdateInfo& info) { return download_and_install(info); };
  io.load = load_update_info;
  io.save = save_update_info;
  io.balloon = show_balloon;
  io.sleep = sleep_seconds;
  return io;
}

}  // namespace

void show_updated_balloon(std::string version) {
  // This runs on its own thread, so the wait does not hold up startup.
  sleep_seconds(UPDATED_BALLOON_DELAY_SECONDS);
  show_balloon(updated_balloon_title(version), kUpdatedBalloonText);
}

void maintenance_loop() { maintenance_loop(system_maintenance_io()); }

void updater_startup() {
  // One maintenance thread per process, however often this is called.
  static std::atomic<bool> started{false};
  // exchange returns the previous value, so only the first caller continues, even when two calls
  // race.
  if (started.exchange(true)) return;
  if (std::optional<std::string> greet = record_running_version(load_update_info, save_update_info)) {
    // The version is copied into the lambda because the detached thread outlives this call.
    spawn_detached([version = *greet] { show_updated_balloon(version); });
  }
  spawn_detached([] { maintenance_loop(); });
}

}  // namespace virtak
