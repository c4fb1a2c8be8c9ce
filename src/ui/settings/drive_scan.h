#pragma once
// The fixed drives and the network locations the Index locations page lists,
// looked for once when the window opens, each on a thread of its own: a
// disconnected network drive can keep the system busy for many seconds, and
// the window must stay responsive meanwhile. The page draws what has arrived.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/drives.h"
#include "ui/settings/settings_workers.h"

namespace virtak {

class DriveScan {
 public:
  struct Io {
    std::function<std::vector<DriveItem>()> fixed_drives;
    std::function<std::vector<DriveItem>()> network_locations;
  };
  // Starts both look-ups on threads that `workers` counts; `arrived` is
  // called on them after each answer (a look-up that fails or cannot start
  // answers with an empty list).
  DriveScan(Io io, std::function<void()> arrived, WorkerTracker& workers);

  // None until the answer is there.
  std::optional<std::vector<DriveItem>> fixed_drives() const;
  std::optional<std::vector<DriveItem>> network_locations() const;

  // Shared with the look-up threads, which may outlive the window.
  struct Slots;

 private:
  std::shared_ptr<Slots> slots_;
};

// The drives and locations of this machine.
DriveScan::Io system_drive_scan_io();

}  // namespace virtak
