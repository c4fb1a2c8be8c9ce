/*
 * Holds the one process-wide tracker, allocated once and never freed.
 */
#include "ui/settings/settings_workers.h"

namespace virtak {

WorkerTracker& settings_workers() {
  static WorkerTracker* const tracker = new WorkerTracker();
  return *tracker;
}

}  // namespace virtak
