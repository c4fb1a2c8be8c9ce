#pragma once
#include <cstdint>
#include <string>

#include "core/platform.h"

namespace virtak {

// Whole Unix seconds now; 0 when the clock reads before 1970.
std::int64_t unix_now();

// "YYYY-MM-DD HH:MM", zero-padded.
std::string format_timestamp(const LocalTime& t);
// The local time now in that form.
std::string local_timestamp();

}  // namespace virtak
