#pragma once
// The few operating-system services that portable code needs. Implemented by
// platform_win.cpp for the product and platform_posix.cpp for native tests.
// Paths and texts are UTF-8.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace virtak {

// None when the variable is unset or its value is not valid Unicode.
std::optional<std::string> env_var(std::string_view name);

// The platform's path separator ('\\' on Windows).
extern const char kPathSeparator;
std::string join_path(std::string_view dir, std::string_view name);

enum class ReadStatus { Ok, NotFound, Failed };
struct FileRead {
  ReadStatus status = ReadStatus::Failed;
  std::string data;
};
// Opens with full sharing, so a reader never blocks a writer's rename.
FileRead read_file(const std::string& path);
// Creates or truncates.
bool write_file(const std::string& path, std::string_view data);
// Atomically replaces `to` with `from`.
bool replace_file(const std::string& from, const std::string& to);
// replace_file tried `attempts` times 50 ms apart (about a second by
// default) while a reader or a scanner holds either file for a moment.
bool replace_file_retrying(const std::string& from, const std::string& to, int attempts = 20);
// Replaces the file at `path` with `data` through a temporary file of its
// own and a rename (tried as replace_file_retrying does), so that a reader
// never sees it half written. False, with no temporary file left behind,
// when it failed. One attempt never waits.
bool write_file_replacing(const std::string& path, std::string_view data, int rename_attempts = 20);
bool path_exists(const std::string& path);
bool create_directories(const std::string& path);
bool copy_file(const std::string& from, const std::string& to);
bool remove_file(const std::string& path);
// Appends to the end, creating the file when needed, open with full sharing
// so that readers, other writers and deleters are never locked out.
bool append_file(const std::string& path, std::string_view data);
// Size in bytes; none when unreadable.
std::optional<std::uint64_t> file_size(const std::string& path);
// Modification time in an opaque platform unit; none when unreadable.
std::optional<std::int64_t> file_mtime(const std::string& path);

// What tells one version of a file from the next: its time, its size, and
// which file it is (every replacement through a rename is a new file), so
// two saves within one tick of the clock still differ.
struct FileStamp {
  std::int64_t mtime = 0;
  std::uint64_t size = 0;
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  bool operator==(const FileStamp&) const = default;
};
// None when the file is missing or cannot be examined. Taken without
// opening the contents, so a file held without sharing still answers.
std::optional<FileStamp> file_stamp(const std::string& path);

std::uint32_t current_process_id();

struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
LocalTime local_time_now();

}  // namespace virtak
