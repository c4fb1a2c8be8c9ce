/*
 * Keeps one optional error text behind a process-wide mutex: setting, clearing and reading each
 * take the lock, and reading returns a copy.
 */
#include "online/last_error.h"

#include <mutex>

namespace virtak {

namespace {

std::mutex& error_mutex() {
  static std::mutex* const m = new std::mutex;  // never destroyed: workers may outlive exit
  return *m;
}

// Never freed, like the mutex that guards it.
std::optional<std::string>& error_slot() {
  static auto* const slot = new std::optional<std::string>;
  return *slot;
}

}  // namespace

void set_last_online_error(std::string text) {
  std::lock_guard lock(error_mutex());
  error_slot() = std::move(text);
}

void clear_last_online_error() {
  std::lock_guard lock(error_mutex());
  error_slot().reset();
}

std::optional<std::string> last_online_error() {
  std::lock_guard lock(error_mutex());
  return error_slot();
}

}  // namespace virtak
