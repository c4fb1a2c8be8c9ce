/*
 * Gives whole Unix seconds from the system clock, clamped at 0, and formats LocalTime values as
 * minute-resolution text, including the current local time.
 */
#include "core/time_text.h"

#include <chrono>
#include <cstdio>

namespace virtak {

std::int64_t unix_now() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  std::int64_t s = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  return s < 0 ? 0 : s;
}

std::string format_timestamp(const LocalTime& t) {
  // The 40-byte buffer leaves room for out-of-range fields, and snprintf truncates instead of
  // overflowing.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
  return buf;
}

std::string local_timestamp() { return format_timestamp(local_time_now()); }

}  // namespace virtak
