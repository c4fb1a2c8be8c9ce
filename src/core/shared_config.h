#pragma once
// The main process's one Config behind a reader-writer lock. Workers copy
// the whole record; the windows and the shell thread read single fields.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <utility>

#include "core/config.h"
#include "core/config_file.h"

namespace virtak {

// The keys the main process changed itself, which what the watcher reads
// from config.json must not undo: the file may not hold them yet.
struct OwnChanges {
  ConfigKeys unsaved;     // not in the file yet: their store failed
  ConfigKeys since_mark;  // changed since the watcher last began a read
};

// Stores the unsaved keys of `c`; false while they cannot be stored.
inline bool store_unsaved(const ConfigFileIo& io, const Config& c, OwnChanges& own) {
  if (own.unsaved.none()) return true;
  if (!store_config_keys(io, c, own.unsaved)) return false;
  own.unsaved.reset();
  return true;
}

class SharedConfig {
 public:
  // `from_file` false: config.json could not be read at start and `c` only
  // stands in for the user's settings until the watcher has read them.
  explicit SharedConfig(Config c, bool from_file = true) : config_(std::move(c)), from_file_(from_file) {}

  // Until this holds, nothing may act on the record in a way that changes
  // the machine or a file: defaults would overwrite the user's settings.
  bool from_file() const { return from_file_.load(); }
  // The record now holds the file's settings.
  void set_from_file() { from_file_.store(true); }

  Config snapshot() const {
    std::shared_lock lock(mutex_);
    return config_;
  }
  template <typename F>
  auto read(F&& f) const {
    std::shared_lock lock(mutex_);
    return f(static_cast<const Config&>(config_));
  }
  // The callable runs under the writer lock (a save may happen inside it, so
  // the file receives a consistent record).
  template <typename F>
  auto write(F&& f) {
    std::unique_lock lock(mutex_);
    return f(config_);
  }
  // The same with the main process's own changes (OwnChanges), which only
  // change under this lock.
  template <typename F>
  auto write_own(F&& f) {
    std::unique_lock lock(mutex_);
    return f(config_, own_);
  }

 private:
  mutable std::shared_mutex mutex_;
  Config config_;
  OwnChanges own_;
  std::atomic<bool> from_file_;
};

using SharedConfigPtr = std::shared_ptr<SharedConfig>;

// One of the main process's own changes (the start-with-Windows command, the
// first-run record): `change` sets `key` in the shared record, and only the
// main process's own keys go into config.json, under the writer lock. A
// change the settings window saved a moment ago, not yet applied by the
// watcher, stays in the file. One that cannot be stored now is kept and
// stored by the watcher later; false until then.
template <typename F>
bool store_own_setting(SharedConfig& shared, const ConfigFileIo& io, ConfigKey key, F&& change) {
  return shared.write_own([&](Config& c, OwnChanges& own) {
    change(c);
    own.since_mark |= config_keys({key});
    own.unsaved |= config_keys({key});
    return store_unsaved(io, c, own);
  });
}

// Raised after every replacement of the record by the configuration watcher.
extern std::atomic<std::uint64_t> CONFIG_GENERATION;

}  // namespace virtak
