/*
 * Keeps one answer per path in a map that the object and every question thread share. ask marks a
 * path as asking under the mutex, then hands try_spawn_tracked a lambda that holds the shared
 * state. That thread stores its answer under the same mutex and calls changed only when the stored
 * answer moved.
 */
#include "ui/settings/folder_probe.h"

#include <map>
#include <mutex>

namespace virtak {

struct FolderProbe::State {
  // answer stays empty until a question succeeds; asking keeps a second thread off the path;
  // asked_at is when the last question started.
  struct Path {
    std::optional<bool> answer;
    bool asking = false;
    std::optional<double> asked_at;
  };
  std::function<bool(const std::string&)> reachable;
  std::function<void()> changed;
  WorkerTracker* workers = nullptr;
  mutable std::mutex mutex;
  std::map<std::string, Path, std::less<>> paths;
};

FolderProbe::FolderProbe(std::function<bool(const std::string& path)> reachable, std::function<void()> changed,
                         WorkerTracker& workers)
    : state_(std::make_shared<State>()) {
  state_->reachable = std::move(reachable);
  state_->changed = std::move(changed);
  state_->workers = &workers;
}

std::optional<bool> FolderProbe::reachable(const std::string& path) const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  auto it = state_->paths.find(path);
  return it == state_->paths.end() ? std::nullopt : it->second.answer;
}

void FolderProbe::ask(const std::vector<std::string>& paths, double now) {
  for (const std::string& path : paths) {
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      // operator[] adds an empty entry for a path never seen, so reachable then finds it with no
      // answer.
      State::Path& p = state_->paths[path];
      // With asked_at at 10.0, a call at 10.5 skips the path and a call at 11.0 asks again.
      if (p.asking || (p.asked_at && now - *p.asked_at < 1.0)) continue;
      p.asking = true;
      p.asked_at = now;
    }
    // The thread holds the state, which outlives the window if it must.
    auto question = [state = state_, path] {
      std::optional<bool> answer;
      try {
        answer = state->reachable(path);
      } catch (...) {
        // When reachable throws, answer is left empty, so the check below keeps the stored value.
        answer.reset();  // the old answer stays
      }
      bool differs = false;
      {
        std::lock_guard<std::mutex> lock(state->mutex);
        State::Path& p = state->paths[path];
        p.asking = false;
        if (answer && p.answer != answer) {
          p.answer = answer;
          differs = true;
        }
      }
      // changed runs after the lock is released, so it may call reachable, which takes the same
      // mutex, without deadlocking.
      if (differs && state->changed) state->changed();
    };
    // When no thread starts, asking is cleared so a later ask can retry. asked_at keeps this
    // attempt's time, so the retry waits a second.
    if (!try_spawn_tracked(*state_->workers, question)) {
      std::lock_guard<std::mutex> lock(state_->mutex);
      state_->paths[path].asking = false;
    }
  }
}

}  // namespace virtak
