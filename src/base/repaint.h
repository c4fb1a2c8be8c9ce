#pragma once
// A thread-safe handle through which other threads ask a window to draw
// again. Until a window attaches itself, requests do nothing.
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

namespace virtak {

class RepaintHandle {
 public:
  using Callback = std::function<void(std::chrono::milliseconds delay)>;
  void attach(Callback cb) {
    std::lock_guard<std::mutex> lock(mutex_);
    callback_ = std::move(cb);
  }
  void request() const { request_after(std::chrono::milliseconds(0)); }
  void request_after(std::chrono::milliseconds delay) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (callback_) callback_(delay);
  }

 private:
  mutable std::mutex mutex_;
  Callback callback_;
};

using RepaintPtr = std::shared_ptr<RepaintHandle>;

}  // namespace virtak
