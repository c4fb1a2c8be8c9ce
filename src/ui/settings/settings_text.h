#pragma once
// Small text helpers of the settings pages.
#include <cstdint>
#include <string>
#include <string_view>

namespace virtak {

// The decimal number with "," between groups of three digits: 1234567 gives
// "1,234,567".
std::string format_thousands(std::uint64_t n);

// A key pasted from the clipboard as the key field stores it: control
// characters dropped (a single-line field never takes them from the
// keyboard either), then white space trimmed from both ends.
std::string clean_pasted_key(std::string_view text);

// The host of a web address: "https://virtak.app/x" gives "virtak.app".
std::string web_site_domain(std::string_view url);

}  // namespace virtak
