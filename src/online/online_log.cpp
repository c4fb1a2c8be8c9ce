/*
 * Builds online.log entries from a time stamp, the status, the address with its service key masked
 * and a one-line prefix of the answer. Appending deletes an oversized log first, and
 * log_online_call swallows every exception, so logging never disturbs the request it records.
 */
#include "online/online_log.h"

#include <cstdio>

#include "base/unicode.h"
#include "core/config.h"

namespace virtak {
namespace {

// The first characters of `text` on one line; an undecodable byte counts as
// one character and is written as U+FFFD, so the log stays valid UTF-8.
std::string one_line_prefix(std::string_view text, std::size_t max_chars) {
  std::string out;
  std::size_t pos = 0, count = 0;
  char32_t cp = 0;
  while (count < max_chars && next_code_point(text, pos, cp)) {
    // Line breaks become spaces, so the answer stays on the single indented line under its header.
    append_utf8(out, cp == '\r' || cp == '\n' ? U' ' : cp);
    ++count;
  }
  return out;
}

}  // namespace

std::string mask_service_key(std::string_view url) {
  constexpr std::string_view kKey = "serviceKey=", kNext = "&resultType";
  const std::size_t key = url.find(kKey);
  if (key == std::string_view::npos) return std::string(url);
  // The search for the end marker starts after the key, so only a "&resultType" that follows the
  // key can end it.
  const std::size_t next = url.find(kNext, key + kKey.size());
  if (next == std::string_view::npos) return std::string(url);
  std::string out(url.substr(0, key));
  // Everything from "&resultType" on is kept, so "x?serviceKey=K&resultType=json" becomes
  // "x?serviceKey=***&resultType=json".
  out += "serviceKey=***";
  out += url.substr(next);
  return out;
}

std::string log_time_text(const LocalTime& t) {
  char buf[64];
  // Each field is zero-padded to the width shown; a larger value widens its field rather than
  // being cut.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return buf;
}

std::string online_log_entry(std::string_view time, std::string_view status, std::string_view url,
                             std::string_view text) {
  std::string entry = "[";
  entry += time;
  entry += "] ";
  entry += status;
  entry += ' ';
  entry += mask_service_key(url);
  entry += "\n    ";
  entry += one_line_prefix(text, kOnlineLogTextChars);
  entry += '\n';
  return entry;
}

void append_online_log(const std::string& path, const LocalTime& time, std::string_view status, std::string_view url,
                       std::string_view text) {
  const std::string entry = online_log_entry(log_time_text(time), status, url, text);
  // The size is checked before appending, so the log can pass the limit by one entry before the
  // next write deletes it; when no size is known, the file is left as it is.
  if (std::optional<std::uint64_t> size = file_size(path); size && *size > kOnlineLogLimit) remove_file(path);
  append_file(path, entry);
}

void log_online_call(std::string_view url, std::string_view status, std::string_view text) {
  try {
    append_online_log(join_path(config_dir(), "online.log"), local_time_now(), status, url, text);
  } catch (...) {
    // Best effort: a lost entry never fails the request it records.
  }
}

}  // namespace virtak
