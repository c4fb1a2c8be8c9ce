#pragma once
// Scoring threads kept alive between queries, so a keystroke does not pay
// for starting them. One job at a time: run() hands the job to every lane
// (the calling thread is lane 0) and returns only once each lane has
// finished it, so nothing of a query runs on after the call.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace virtak {

class ScoringPool {
 public:
  ScoringPool() = default;
  // Waits until every helper thread has stopped.
  ~ScoringPool();
  ScoringPool(const ScoringPool&) = delete;
  ScoringPool& operator=(const ScoringPool&) = delete;

  // Calls body(lane) once for each lane in 0..lanes-1, each on its own
  // thread. A body that throws ends the process, as a failing scoring thread
  // does.
  template <class F>
  void run(std::size_t lanes, F& body) {
    run_erased(
        lanes, [](void* f, std::size_t lane) noexcept { (*static_cast<F*>(f))(lane); }, &body);
  }

  // Threads started so far, the calling one not counted.
  std::size_t helpers() const;

 private:
  using Body = void (*)(void*, std::size_t) noexcept;
  void run_erased(std::size_t lanes, Body body, void* ctx);
  void helper(std::size_t lane, std::uint64_t seen);

  std::mutex run_mu_;  // one job at a time
  mutable std::mutex mu_;
  std::condition_variable start_;
  std::condition_variable done_;
  std::uint64_t job_ = 0;  // counts the jobs handed out
  std::size_t lanes_ = 0;  // of the current job
  std::size_t pending_ = 0;
  std::size_t helpers_ = 0;  // started
  std::size_t running_ = 0;  // not yet stopped
  bool stopping_ = false;
  Body body_ = nullptr;
  void* ctx_ = nullptr;
};

}  // namespace virtak
