#pragma once
// Whether the listed folders can be reached, asked off the user-interface
// thread: a path on a disconnected share can take many seconds to answer.
// Each path has at most one question out at a time and is asked again at
// most once a second; the folder lists draw the latest answer.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/settings/settings_workers.h"

namespace virtak {

class FolderProbe {
 public:
  // `reachable` runs on a thread of its own per question, which `workers`
  // counts; `changed` is called there when an answer differs from the one
  // before.
  FolderProbe(std::function<bool(const std::string& path)> reachable, std::function<void()> changed,
              WorkerTracker& workers);

  // None before the first answer for `path`.
  std::optional<bool> reachable(const std::string& path) const;

  // Asks about each of `paths` that has no question out and was last asked
  // at least a second before `now` (seconds on any steady clock).
  void ask(const std::vector<std::string>& paths, double now);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace virtak
