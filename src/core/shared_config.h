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

namespace virtak {

class SharedConfig {
 public:
  explicit SharedConfig(Config c) : config_(std::move(c)) {}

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

 private:
  mutable std::shared_mutex mutex_;
  Config config_;
};

using SharedConfigPtr = std::shared_ptr<SharedConfig>;

// Raised after every replacement of the record by the configuration watcher.
extern std::atomic<std::uint64_t> CONFIG_GENERATION;

}  // namespace virtak
