#pragma once
// Names compared the way people type them: blanks and case do not count.
#include <string>
#include <string_view>

namespace virtak {

// Every White_Space character dropped, every other one replaced by its full
// lower-case mapping: "KOSPI 200" gives "kospi200".
std::string normalize_name(std::string_view text);

}  // namespace virtak
