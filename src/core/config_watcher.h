#pragma once
// Notices changes that the settings process writes to config.json and
// applies them to the main process's shared record.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/channel.h"
#include "base/repaint.h"
#include "core/config.h"
#include "core/shared_config.h"

namespace virtak {

// What differs between the running and the newly read settings.
struct ConfigChange {
  bool any = false;
  bool reindex = false;  // index_folders, excluded_folders, max_depth or reindex_minutes
  bool hotkey = false;
};

struct ConfigWatcherIo {
  std::function<std::optional<std::int64_t>()> mtime;     // none when unreadable
  std::function<std::optional<std::string>()> read_text;  // valid UTF-8, or none
  std::function<Config()> defaults;                       // for keys the file lacks
  std::function<void()> reload_hotkey;                    // posts to the shell window, if any
  std::function<void(std::chrono::milliseconds)> sleep;
};

class ConfigWatcher {
 public:
  // `loaded_mtime`: the file's modification time taken just before the
  // running settings were read, so a change saved after that read is applied.
  ConfigWatcher(SharedConfigPtr config, Sender<Signal> reindex, RepaintPtr repaint, ConfigWatcherIo io,
                std::optional<std::int64_t> loaded_mtime);
  // One poll (without the pause); true when the record was replaced.
  bool poll();
  // Pauses 800 ms between polls, for ever.
  [[noreturn]] void run();

 private:
  SharedConfigPtr config_;
  Sender<Signal> reindex_;
  RepaintPtr repaint_;
  ConfigWatcherIo io_;
  std::optional<std::int64_t> last_mtime_;
};

// Starts the watcher as a detached thread; `loaded_mtime` as for ConfigWatcher.
void spawn_config_watcher(SharedConfigPtr config, Sender<Signal> reindex, RepaintPtr repaint,
                          std::optional<std::int64_t> loaded_mtime);

}  // namespace virtak
