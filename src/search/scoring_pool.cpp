/*
 * Runs one job across lanes, with the caller as lane 0 and detached helper threads for the rest,
 * all coordinated under mu_. run_erased bumps job_ and wakes the helpers through start_; each runs
 * its lane outside the lock, and the last one to finish wakes the caller through pending_.
 */
#include "search/scoring_pool.h"

#include "base/threads.h"

namespace virtak {

ScoringPool::~ScoringPool() {
  std::unique_lock lock(mu_);
  stopping_ = true;
  start_.notify_all();
  // Blocks until each helper has decremented running_, so none touches the pool after it is freed.
  done_.wait(lock, [this] { return running_ == 0; });
}

std::size_t ScoringPool::helpers() const {
  std::lock_guard lock(mu_);
  return helpers_;
}

void ScoringPool::run_erased(std::size_t lanes, Body body, void* ctx) {
  if (lanes == 0) return;
  std::lock_guard job_lock(run_mu_);
  {
    std::lock_guard lock(mu_);
    // Helpers are started on first need and then kept; a new one skips the
    // jobs handed out before it.
    for (; helpers_ + 1 < lanes; ++helpers_, ++running_) {
      spawn_detached([this, lane = helpers_ + 1, seen = job_] { helper(lane, seen); });
    }
    body_ = body;
    ctx_ = ctx;
    lanes_ = lanes;
    pending_ = lanes - 1;
    ++job_;
  }
  start_.notify_all();
  body(ctx, 0);
  std::unique_lock lock(mu_);
  done_.wait(lock, [this] { return pending_ == 0; });
  body_ = nullptr;
  ctx_ = nullptr;
}

void ScoringPool::helper(std::size_t lane, std::uint64_t seen) {
  std::unique_lock lock(mu_);
  for (;;) {
    start_.wait(lock, [&] { return job_ != seen || stopping_; });
    if (stopping_) {
      --running_;
      done_.notify_all();
      return;
    }
    seen = job_;
    // A helper with no lane in this job still records it as seen, so it waits for the next one.
    if (lane >= lanes_) continue;
    Body body = body_;
    void* ctx = ctx_;
    lock.unlock();
    body(ctx, lane);
    lock.lock();
    if (--pending_ == 0) done_.notify_all();
  }
}

}  // namespace virtak
