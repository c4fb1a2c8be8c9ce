#pragma once
// Small text functions for the data portal's answers: dates of requests,
// fields of items, the XML error form and amounts shown to users.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace virtak {

// The date `days` before the day of `now_unix` in Korea (UTC+9, no daylight
// saving), as "YYYYMMDD".
std::string kst_date_days_ago(int days, std::int64_t now_unix);

// A member of an object as text: a string unchanged, a number in decimal
// (integers without a fraction, other numbers in the shortest fixed form that
// reads back to the same value); anything else, or no such member, is empty.
std::string json_field_text(const nlohmann::json& value, std::string_view key);

// The trimmed text between the first "<tag>" and the first "</tag>" after
// it; none when either is missing.
std::optional<std::string> xml_tag_text(std::string_view text, std::string_view tag);

// A number the service wrote: an optional sign, digits with at most one
// '.', an optional exponent, nothing else, and a finite value. "nan", "inf",
// hexadecimal and trailing text are not numbers.
std::optional<double> read_decimal(std::string_view text);

// An amount in 억 and 조: 3.52e11 gives "3,520억", 1.23456789e15 gives
// "1,234조 5,679억". A text that is not a number comes back unchanged.
std::string format_korean_amount(std::string_view number_text);

}  // namespace virtak
