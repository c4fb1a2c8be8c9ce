/*
 * Turns the portal's raw answers into text. kst_date_days_ago makes the YYYYMMDD request dates,
 * json_field_text and xml_tag_text pull fields out of JSON items and XML error bodies, and
 * read_decimal checks a number's syntax before format_korean_amount writes it in 조 and 억 through
 * whole_number. The functions share no state.
 */
#include "online/portal_text.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "base/number_format.h"
#include "base/unicode.h"

namespace virtak {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// Korea's fixed UTC+9 offset in seconds, added before the day is taken so that the date changes at
// Korean midnight.
constexpr std::int64_t kKoreaOffset = 9 * 3600;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A whole number already rounded, written without a fraction however large.
std::string whole_number(double v) {
  // The comparison is also true for -0.0, and the assignment stores +0.0 in its place.
  if (v == 0) v = 0;  // no "-0"
  char buf[400];
  // Fixed form with precision 0 prints every integer digit, so 1e20 comes out as a 1 and twenty
  // zeros; 400 bytes hold the longest finite double.
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 0);
  return group_thousands(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
}

}  // namespace

std::string kst_date_days_ago(int days, std::int64_t now_unix) {
  using namespace std::chrono;
  const std::int64_t seconds = now_unix + kKoreaOffset - static_cast<std::int64_t>(days) * kSecondsPerDay;
  // Floor division: a time before 1970 still falls on its own day.
  std::int64_t day_number = seconds / kSecondsPerDay;
  // Example: now_unix 0 and days 1 give seconds -54000. Division truncates that to day 0, and the
  // negative remainder moves it to day -1, the last day before the Unix epoch.
  if (seconds % kSecondsPerDay < 0) --day_number;
  const year_month_day date{sys_days{std::chrono::days{day_number}}};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02u%02u", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()));
  return buf;
}

std::string json_field_text(const nlohmann::json& value, std::string_view key) {
  if (!value.is_object()) return {};
  auto it = value.find(key);
  if (it == value.end()) return {};
  if (it->is_string()) return it->get_ref<const std::string&>();
  // Unsigned is tested before integer because nlohmann's is_number_integer is also true for
  // unsigned values; reading those as int64 would wrap values above its maximum.
  if (it->is_number_unsigned()) return std::to_string(it->get<std::uint64_t>());
  if (it->is_number_integer()) return std::to_string(it->get<std::int64_t>());
  if (it->is_number_float()) {
    char buf[400];
    // Fixed form without a precision gives the shortest digits that read back to the same double,
    // so 0.1 prints as "0.1" and not as a long expansion.
    auto res = std::to_chars(buf, buf + sizeof buf, it->get<double>(), std::chars_format::fixed);
    if (res.ec != std::errc()) return {};
    return std::string(buf, res.ptr);
  }
  return {};
}

std::optional<std::string> xml_tag_text(std::string_view text, std::string_view tag) {
  const std::string open = "<" + std::string(tag) + ">";
  const std::string close = "</" + std::string(tag) + ">";
  const std::size_t start = text.find(open);
  if (start == std::string_view::npos) return std::nullopt;
  const std::size_t inner = start + open.size();
  // The close tag is searched for only after the open tag, so a close tag earlier in the text is
  // passed over; "<a> 7 </a>" with tag a gives "7".
  const std::size_t end = text.find(close, inner);
  if (end == std::string_view::npos) return std::nullopt;
  return std::string(trim(text.substr(inner, end - inner)));
}

std::optional<double> read_decimal(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t mantissa = i;
  std::size_t digits = 0;
  while (i < text.size() && is_digit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && is_digit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t exponent = i;
    while (i < text.size() && is_digit(text[i])) ++i;
    // An exponent mark needs at least one digit after its optional sign: "1e" and "1e+" fail.
    if (i == exponent) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;

  // from_chars takes no '+'; the syntax is already checked, so only the
  // value is left to it.
  double v = 0;
  const char* first = text.data() + mantissa;
  const char* last = text.data() + text.size();
  // Out-of-range values such as 1e400 make from_chars report an error, so they are rejected.
  auto res = std::from_chars(first, last, v, std::chars_format::general);
  if (res.ec != std::errc() || res.ptr != last || !std::isfinite(v)) return std::nullopt;
  // text[0] exists here because at least one digit was read; the sign skipped before from_chars is
  // applied now.
  return text[0] == '-' ? -v : v;
}

std::string format_korean_amount(std::string_view number_text) {
  const std::optional<double> read = read_decimal(number_text);
  if (!read) return std::string(number_text);
  const double v = *read;
  constexpr double kJo = 1e12, kEok = 1e8;
  // 조 is 1e12 and 억 is 1e8. Example 1.23456789e15: jo is 1234, fmod leaves 5.6789e11, and 5678.9
  // rounds to 5679.
  double jo = std::floor(v / kJo);
  double eok = 0;
  if (jo >= 1) {
    // fmod is exact, where v - jo * 1e12 loses everything for huge values.
    eok = std::round(std::fmod(v, kJo) / kEok);
  } else {
    // Amounts below one 조, negative ones included, land here, so a negative amount is written in 억
    // only.
    jo = 0;
    eok = std::round(v / kEok);
  }
  // A remainder that rounds up to a whole 조 is carried into it.
  if (eok >= 10000) {
    // Example: 9.99995e11 gives 10000억, which becomes "1조 0억".
    jo += 1;
    eok -= 10000;
  }
  if (jo >= 1) return whole_number(jo) + "조 " + whole_number(eok) + "억";
  return whole_number(eok) + "억";
}

}  // namespace virtak
