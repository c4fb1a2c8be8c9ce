/*
 * Fills a buffer from the system-preferred generator of the Windows CNG API, giving none when the
 * call fails or when the count is too large for a ULONG.
 */
#include "base/random_win.h"

#include <windows.h>
// bcrypt.h needs the types of windows.h.
#include <bcrypt.h>

namespace virtak {

std::optional<std::string> system_random_bytes(std::size_t count) {
  std::string bytes(count, '\0');
  if (count > 0xFFFFFFFFu) return std::nullopt;
  const NTSTATUS status = BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(bytes.data()), static_cast<ULONG>(count),
                                          BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  if (!BCRYPT_SUCCESS(status)) return std::nullopt;
  return bytes;
}

}  // namespace virtak
