#pragma once
// The one way the program starts its threads: detached, for the life of the
// process or of their own work.
#include <cstdlib>
#include <thread>
#include <utility>

namespace virtak {

// Runs `body` on a detached thread; false when no thread could be started.
template <class F>
bool try_spawn_detached(F&& body) {
  try {
    std::thread(std::forward<F>(body)).detach();
    return true;
  } catch (...) {
    return false;
  }
}

// The same for the workers the program cannot do without: a thread that
// cannot be started ends the process.
template <class F>
void spawn_detached(F&& body) {
  if (!try_spawn_detached(std::forward<F>(body))) std::abort();
}

}  // namespace virtak
