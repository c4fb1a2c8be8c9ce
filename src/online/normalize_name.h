#pragma once
#include <string>
#include <string_view>

namespace virtak {

// A name as it is compared with known names: white space removed, every
// other character in its full lower-case form. "KOSPI 200" gives "kospi200".
std::string normalize_name(std::string_view text);

}  // namespace virtak
