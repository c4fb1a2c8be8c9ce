#pragma once
// The settings window's short-lived workers (an account connection, the
// unlink request after a disconnection, an update check or install, the
// drive and folder look-ups), counted so that the process can let them
// finish before it ends: a worker still running while the process tears down
// its statics and unloads its libraries would run into them.
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "base/threads.h"

namespace virtak {

class WorkerTracker {
 public:
  void add() {
    std::lock_guard lock(mutex_);
    ++running_;
  }
  // Notifies under the lock: a waiter that sees no worker left may destroy
  // the tracker at once, so nothing of it is touched after the unlock.
  void done() {
    std::lock_guard lock(mutex_);
    --running_;
    idle_.notify_all();
  }
  int running() const {
    std::lock_guard lock(mutex_);
    return running_;
  }
  // True once no worker runs; false when some still do after `limit`.
  bool wait_idle(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, limit, [&] { return running_ == 0; });
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable idle_;
  int running_ = 0;
};

// The settings process's workers. Never destroyed: workers finish with it
// during exit.
WorkerTracker& settings_workers();

// Runs `body` on a detached thread that `tracker` counts until the body and
// everything it holds are gone. Nothing thrown leaves the thread. False, and
// nothing counted, when no thread could be started.
template <class F>
bool try_spawn_tracked(WorkerTracker& tracker, F body) {
  tracker.add();
  const bool started = try_spawn_detached([&tracker, body = std::move(body)]() mutable {
    {
      F work = std::move(body);
      try {
        work();
      } catch (...) {
      }
    }
    tracker.done();
  });
  if (!started) tracker.done();
  return started;
}

// The same for the workers the window cannot do without: a thread that
// cannot be started ends the process.
template <class F>
void spawn_tracked(WorkerTracker& tracker, F body) {
  if (!try_spawn_tracked(tracker, std::move(body))) std::abort();
}

}  // namespace virtak
