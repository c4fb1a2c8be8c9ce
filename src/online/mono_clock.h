#pragma once
// The monotonic clock of the online caches, injectable so that tests can
// age entries without waiting.
#include <chrono>
#include <cstdint>
#include <functional>

namespace virtak {

using MonoTime = std::chrono::steady_clock::time_point;
using MonoClock = std::function<MonoTime()>;

inline MonoTime steady_now() { return std::chrono::steady_clock::now(); }

// Whole seconds from `then` to `now`; 0 when `then` lies in the future.
inline std::int64_t whole_seconds_between(MonoTime then, MonoTime now) {
  if (now <= then) return 0;
  return std::chrono::duration_cast<std::chrono::seconds>(now - then).count();
}

}  // namespace virtak
