#pragma once
// Number texts shared by the calculator, currency amounts and stock prices.
#include <string>
#include <string_view>

namespace virtak {

// Inserts "," into the integer part of a plain decimal text: before every
// digit that has a multiple of three digits after it, never before the first.
// A leading "-" is kept in front; a fraction after the first "." is copied
// unchanged. "-1234567.891" gives "-1,234,567.891".
std::string group_thousands(std::string_view digits_text);

}  // namespace virtak
