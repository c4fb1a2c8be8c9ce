/*
 * Runs a callable on a pthread created with the given stack size, then joins it. The thread gets a
 * pointer to the caller's std::function, which outlives it because the join happens before
 * returning.
 */
#include <pthread.h>

#include "support/small_stack.h"

namespace virtak::test {

namespace {

void* run_body(void* body) {
  (*static_cast<const std::function<void()>*>(body))();
  return nullptr;
}

}  // namespace

bool run_on_stack(std::size_t stack_bytes, const std::function<void()>& body) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  pthread_t thread;
  bool started = pthread_attr_setstacksize(&attr, stack_bytes) == 0 &&
                 pthread_create(&thread, &attr, run_body, const_cast<std::function<void()>*>(&body)) == 0;
  pthread_attr_destroy(&attr);
  return started && pthread_join(thread, nullptr) == 0;
}

}  // namespace virtak::test
