/*
 * Produces clock readings and their text: Unix seconds now, a zero-padded numeric timestamp, and
 * Korean date text. FILETIME and Unix-second inputs are converted to local time first.
 */
#include "base/time_text.h"

#include <chrono>
#include <cstdio>
#include <limits>

namespace virtak {

std::int64_t unix_now() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  std::int64_t s = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  return s < 0 ? 0 : s;
}

std::string format_timestamp(const LocalTime& t) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
  return buf;
}

std::string local_timestamp() { return format_timestamp(local_time_now()); }

std::string korean_datetime(const LocalTime& t) {
  const char* half = t.hour < 12 ? "오전" : "오후";
  // Twelve-hour clock: hour 0 reads as 12 in the morning half, hour 13 as 1, and hour 12 as 12 in
  // the afternoon half.
  int hour = t.hour % 12 == 0 ? 12 : t.hour % 12;
  char buf[80];
  std::snprintf(buf, sizeof buf, "%d년 %d월 %d일 %s %d:%02d", t.year, t.month, t.day, half, hour, t.minute);
  return buf;
}

std::string format_filetime(std::uint64_t filetime) {
  std::optional<LocalTime> t = filetime_to_local(filetime);
  return t ? korean_datetime(*t) : std::string();
}

std::string format_unix_time(std::uint64_t seconds) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  // Beyond this the FILETIME would wrap around into a wrong, earlier date.
  if (seconds > (kMax - kUnixEpochAsFiletime) / 10000000ULL) return {};
  // For example, 1 second becomes 10000000 plus the epoch offset, which is 1970-01-01 00:00:01 UTC
  // shown in local time.
  return format_filetime(seconds * 10000000ULL + kUnixEpochAsFiletime);
}

}  // namespace virtak
