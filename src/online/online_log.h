#pragma once
// online.log in the settings folder: one entry per request to the data
// portal, for users and support to see what the portal answered. Best
// effort: every failure loses the entry silently.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/platform.h"

namespace virtak {

// A log larger than this is deleted before the next entry.
inline constexpr std::uint64_t kOnlineLogLimit = 262144;
// Characters (not bytes) of the answer kept per entry.
inline constexpr std::size_t kOnlineLogTextChars = 400;

// The part between "serviceKey=" and "&resultType" replaced by "***"; the
// address unchanged when either is missing.
std::string mask_service_key(std::string_view url);

// "[time] status url\n    text\n" with the key masked and the text cut to
// its first 400 characters on one line. `time` is "YYYY-MM-DD HH:MM:SS".
std::string online_log_entry(std::string_view time, std::string_view status, std::string_view url,
                             std::string_view text);
std::string log_time_text(const LocalTime& t);

// Appends one entry to the log at `path`.
void append_online_log(const std::string& path, const LocalTime& time, std::string_view status, std::string_view url,
                       std::string_view text);

// The program's log: online.log in the settings folder, stamped now.
void log_online_call(std::string_view url, std::string_view status, std::string_view text);

}  // namespace virtak
