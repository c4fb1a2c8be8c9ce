#pragma once
// Runs a test body on a thread with a fixed, small stack, as the program's
// worker threads have on Windows, so that deep recursion shows as a crash.
#include <cstddef>
#include <functional>

namespace virtak::test {

inline constexpr std::size_t kWorkerStackBytes = 2 * 1024 * 1024;

// Runs `body` on a new thread of `stack_bytes` and waits for it; false when
// no such thread could be started.
bool run_on_stack(std::size_t stack_bytes, const std::function<void()>& body);

}  // namespace virtak::test
