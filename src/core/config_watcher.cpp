#include "core/config_watcher.h"

#include <thread>

#include "base/threads.h"
#include "core/shell_requests.h"

namespace virtak {

std::atomic<std::uint64_t> CONFIG_GENERATION{0};

namespace {

ConfigChange compare_configs(const Config& a, const Config& b) {
  ConfigChange c;
  c.any = !(a == b);
  c.reindex = a.index_folders != b.index_folders || a.excluded_folders != b.excluded_folders ||
              a.max_depth != b.max_depth || a.reindex_minutes != b.reindex_minutes;
  c.hotkey = !(a.hotkey == b.hotkey);
  return c;
}

// The real file, clock and shell window.
ConfigWatcherIo system_watcher_io(std::function<void(bool on)> set_autostart) {
  ConfigWatcherIo io;
  io.file = config_file_io();
  io.own_file = config_file_io(kNoWait);
  io.set_autostart = std::move(set_autostart);
  io.reload_hotkey = post_reload_hotkey;
  io.sleep = [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); };
  return io;
}

}  // namespace

ConfigWatcher::ConfigWatcher(SharedConfigPtr config, Sender<Signal> reindex, RepaintPtr repaint, ConfigWatcherIo io,
                             std::optional<FileStamp> loaded)
    : config_(std::move(config)),
      reindex_(std::move(reindex)),
      repaint_(std::move(repaint)),
      io_(std::move(io)),
      last_seen_(loaded) {}

bool ConfigWatcher::poll() {
  config_->write_own([&](Config& c, OwnChanges& own) {
    // An own change from here on may be missing from what this poll reads.
    own.since_mark.reset();
    store_unsaved(io_.own_file, c, own);
  });
  if (!config_->from_file()) return first_read();
  std::optional<FileStamp> now = io_.file.stamp();
  if (now == last_seen_) return false;
  ConfigFileRead read = io_.file.read();
  switch (read.state) {
    case ConfigFileState::Busy:
      return false;
    case ConfigFileState::Parsed:
      last_seen_ = now;
      return apply(std::move(read.config), false);
    case ConfigFileState::Missing:
    case ConfigFileState::NotText:
    case ConfigFileState::Damaged:
      // A half-edited or deleted file is ignored until it changes again.
      last_seen_ = now;
      return false;
  }
  return false;
}

bool ConfigWatcher::first_read() {
  // By the rules of a start: a missing or undecodable file gets the defaults.
  ConfigForUse read = read_config_for_use(io_.file, 1, {});
  if (!read.config) return false;
  last_seen_ = read.stamp;
  return apply(std::move(*read.config), true);
}

bool ConfigWatcher::apply(Config read, bool first) {
  ConfigChange change;
  config_->write_own([&](Config& c, const OwnChanges& own) {
    // The user's own choices made since the read began, or not yet saved,
    // are newer than the file's.
    Config merged = with_keys(std::move(read), c, own.unsaved | own.since_mark);
    change = compare_configs(c, merged);
    if (change.any) c = std::move(merged);
    if (!first) return;
    config_->set_from_file();
    // Held back at start, so that the defaults never removed the entry; set
    // under the lock, so that the menu's command cannot slip in between.
    if (io_.set_autostart) io_.set_autostart(c.launch_at_startup);
  });
  if (!change.any) return false;

  CONFIG_GENERATION.fetch_add(1);
  if (change.hotkey && io_.reload_hotkey) io_.reload_hotkey();
  if (change.reindex) reindex_.send(Signal{});
  if (repaint_) repaint_->request();
  return true;
}

void ConfigWatcher::run() {
  for (;;) {
    io_.sleep(std::chrono::milliseconds(800));
    poll();
  }
}

void spawn_config_watcher(SharedConfigPtr config, Sender<Signal> reindex, RepaintPtr repaint,
                          std::optional<FileStamp> loaded, std::function<void(bool on)> set_autostart) {
  spawn_detached([config = std::move(config), reindex = std::move(reindex), repaint = std::move(repaint), loaded,
                  set_autostart = std::move(set_autostart)]() mutable {
    ConfigWatcher(std::move(config), std::move(reindex), std::move(repaint),
                  system_watcher_io(std::move(set_autostart)), loaded)
        .run();
  });
}

}  // namespace virtak
