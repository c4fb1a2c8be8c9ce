#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "base/platform.h"

namespace virtak {

// 1970-01-01 as a FILETIME: 1601 to 1970 in 100 ns units.
inline constexpr std::uint64_t kUnixEpochAsFiletime = 116444736000000000ULL;

// Whole Unix seconds now; 0 when the clock reads before 1970.
std::int64_t unix_now();

// "YYYY-MM-DD HH:MM", zero-padded.
std::string format_timestamp(const LocalTime& t);
// The local time now in that form.
std::string local_timestamp();

// "2025년 3월 7일 오후 2:05": the Korean date and twelve-hour time.
std::string korean_datetime(const LocalTime& t);

// A FILETIME (100 ns units since 1601-01-01 UTC) in the local time zone;
// none when the system cannot convert it.
std::optional<LocalTime> filetime_to_local(std::uint64_t filetime);
// The Korean text of a FILETIME; empty when it cannot be converted.
std::string format_filetime(std::uint64_t filetime);
// The same for Unix seconds; empty when the value is beyond the calendar.
std::string format_unix_time(std::uint64_t seconds);

}  // namespace virtak
