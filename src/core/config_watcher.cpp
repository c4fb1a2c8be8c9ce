#include "core/config_watcher.h"

#include <thread>

#include "base/platform.h"
#include "base/threads.h"
#include "base/unicode.h"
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
ConfigWatcherIo system_watcher_io() {
  ConfigWatcherIo io;
  io.mtime = [] { return file_mtime(config_path()); };
  io.read_text = []() -> std::optional<std::string> {
    FileRead r = read_file(config_path());
    if (r.status != ReadStatus::Ok || !is_valid_utf8(r.data)) return std::nullopt;
    return std::move(r.data);
  };
  io.defaults = [] { return default_config(); };
  io.reload_hotkey = post_reload_hotkey;
  io.sleep = [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); };
  return io;
}

}  // namespace

ConfigWatcher::ConfigWatcher(SharedConfigPtr config, Sender<Signal> reindex, RepaintPtr repaint, ConfigWatcherIo io,
                             std::optional<std::int64_t> loaded_mtime)
    : config_(std::move(config)),
      reindex_(std::move(reindex)),
      repaint_(std::move(repaint)),
      io_(std::move(io)),
      last_mtime_(loaded_mtime) {}

bool ConfigWatcher::poll() {
  std::optional<std::int64_t> now = io_.mtime();
  if (now == last_mtime_) return false;
  last_mtime_ = now;
  std::optional<std::string> text = io_.read_text();
  if (!text) return false;
  // A half-edited file is ignored rather than applied.
  std::optional<Config> read = parse_config(*text, io_.defaults());
  if (!read) return false;
  ConfigChange change = compare_configs(config_->snapshot(), *read);
  if (!change.any) return false;

  config_->write([&](Config& c) { c = std::move(*read); });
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
                          std::optional<std::int64_t> loaded_mtime) {
  spawn_detached([config = std::move(config), reindex = std::move(reindex), repaint = std::move(repaint),
                  loaded_mtime]() mutable {
    ConfigWatcher(std::move(config), std::move(reindex), std::move(repaint), system_watcher_io(), loaded_mtime).run();
  });
}

}  // namespace virtak
