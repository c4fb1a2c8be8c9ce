#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "base/platform.h"

namespace virtak {

bool replace_file_retrying(const std::string& from, const std::string& to, int attempts) {
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (replace_file(from, to)) return true;
  }
  return false;
}

bool write_file_replacing(const std::string& path, std::string_view data, int rename_attempts) {
  // Both processes, and several threads of one, may save the same file: each
  // writer has a temporary name of its own.
  static std::atomic<std::uint32_t> serial{0};
  const std::string tmp =
      path + "." + std::to_string(current_process_id()) + "." + std::to_string(serial.fetch_add(1)) + ".tmp";
  if (write_file(tmp, data) && replace_file_retrying(tmp, path, rename_attempts)) return true;
  remove_file(tmp);
  return false;
}

}  // namespace virtak
