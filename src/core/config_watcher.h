#pragma once
// Notices changes that the settings process writes to config.json and
// applies them to the main process's shared record.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/channel.h"
#include "base/platform.h"
#include "base/repaint.h"
#include "core/config.h"
#include "core/config_file.h"
#include "core/shared_config.h"

namespace virtak {

// What differs between the running and the newly read settings.
struct ConfigChange {
  bool any = false;
  bool reindex = false;  // index_folders, excluded_folders, max_depth or reindex_minutes
  bool hotkey = false;
};

struct ConfigWatcherIo {
  // config.json: its version, its reading and, for settings that could not
  // be read at start, the writes of a first read (core/config_file.h).
  ConfigFileIo file;
  // The same file for the main process's own changes that could not be
  // stored yet: the record, which the search reads, is locked while they are
  // stored, so these stores never wait; the next poll tries again.
  ConfigFileIo own_file;
  std::function<void(bool on)> set_autostart;  // once the settings are first read here
  std::function<void()> reload_hotkey;         // posts to the shell window, if any
  std::function<void(std::chrono::milliseconds)> sleep;
};

class ConfigWatcher {
 public:
  // `loaded`: the version of the file that the running settings were read
  // from (taken just before that read, so a change saved after it is
  // applied); none when they were not read from the file. While the record
  // is not from the file yet, every poll tries the first read.
  ConfigWatcher(SharedConfigPtr config, Sender<Signal> reindex, RepaintPtr repaint, ConfigWatcherIo io,
                std::optional<FileStamp> loaded);
  // One poll (without the pause): own changes that could not be stored yet
  // are stored, then the file is read if it changed; true when the record
  // was replaced.
  bool poll();
  // Pauses 800 ms between polls, for ever.
  [[noreturn]] void run();

 private:
  // The settings read the first time, with what start-up left undone.
  bool first_read();
  // Replaces the record when `read`, with the main process's own newer
  // changes kept, differs, and tells whoever must react; `first` also sets
  // the Run entry.
  bool apply(Config read, bool first);

  SharedConfigPtr config_;
  Sender<Signal> reindex_;
  RepaintPtr repaint_;
  ConfigWatcherIo io_;
  // Recorded only once a read got the file's bytes: a read that failed is
  // tried again at the next poll.
  std::optional<FileStamp> last_seen_;
};

// Starts the watcher as a detached thread; `loaded` as for ConfigWatcher.
void spawn_config_watcher(SharedConfigPtr config, Sender<Signal> reindex, RepaintPtr repaint,
                          std::optional<FileStamp> loaded, std::function<void(bool on)> set_autostart);

}  // namespace virtak
