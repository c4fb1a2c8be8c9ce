/*
 * Looks up fixed drives and network locations on tracked workers and keeps each result in its own
 * slot under one mutex. Readers get a copy, which is an empty optional until that lookup finishes.
 * The workers share the slots, so a lookup that ends after the DriveScan is gone still has
 * somewhere to write.
 */
#include "ui/settings/drive_scan.h"

#include <mutex>

namespace virtak {

struct DriveScan::Slots {
  // Mutable so the const getters can lock it.
  mutable std::mutex mutex;
  std::optional<std::vector<DriveItem>> fixed;
  std::optional<std::vector<DriveItem>> network;
};

namespace {

using Slot = std::optional<std::vector<DriveItem>>;

// slot is a pointer to member, so one function fills either field.
void look_up(const std::shared_ptr<DriveScan::Slots>& slots, Slot DriveScan::Slots::*slot,
             std::function<std::vector<DriveItem>()> find, std::function<void()> arrived, WorkerTracker& workers) {
  auto run = [slots, slot, find = std::move(find), arrived = std::move(arrived)] {
    std::vector<DriveItem> found;
    try {
      found = find();
    } catch (...) {
      found.clear();
    }
    {
      std::lock_guard<std::mutex> lock(slots->mutex);
      (*slots).*slot = std::move(found);
    }
    // Called after the lock is released, so a callback that reads the slots does not block on this
    // mutex.
    if (arrived) arrived();
  };
  // If no worker can be spawned, the slot becomes an empty list at once and arrived is never
  // called.
  if (!try_spawn_tracked(workers, run)) {
    std::lock_guard<std::mutex> lock(slots->mutex);
    (*slots).*slot = std::vector<DriveItem>{};
  }
}

}  // namespace

DriveScan::DriveScan(Io io, std::function<void()> arrived, WorkerTracker& workers) : slots_(std::make_shared<Slots>()) {
  look_up(slots_, &Slots::fixed, std::move(io.fixed_drives), arrived, workers);
  look_up(slots_, &Slots::network, std::move(io.network_locations), arrived, workers);
}

std::optional<std::vector<DriveItem>> DriveScan::fixed_drives() const {
  std::lock_guard<std::mutex> lock(slots_->mutex);
  return slots_->fixed;
}

std::optional<std::vector<DriveItem>> DriveScan::network_locations() const {
  std::lock_guard<std::mutex> lock(slots_->mutex);
  return slots_->network;
}

}  // namespace virtak
