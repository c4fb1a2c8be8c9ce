#include <windows.h>

#include "support/small_stack.h"

namespace virtak::test {

namespace {

DWORD WINAPI run_body(void* body) {
  (*static_cast<const std::function<void()>*>(body))();
  return 0;
}

}  // namespace

bool run_on_stack(std::size_t stack_bytes, const std::function<void()>& body) {
  // The reservation, as the linker's default gives every thread of the program.
  HANDLE thread = CreateThread(nullptr, stack_bytes, run_body, const_cast<std::function<void()>*>(&body),
                               STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread == nullptr) return false;
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  return true;
}

}  // namespace virtak::test
