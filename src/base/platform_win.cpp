/*
 * Windows implementations of the platform layer: environment variables, path joining, whole-file
 * reads and writes, file metadata, the process id and the local clock. Paths arrive as UTF-8 and
 * reach the wide-character API through to_wide, and text results come back through the
 * wide-to-UTF-8 helpers. The file functions close each handle they open before returning, so no
 * state lives between calls.
 */
#include <windows.h>

#include <vector>

#include "base/platform.h"
#include "base/wide_win.h"

namespace virtak {

const char kPathSeparator = '\\';

std::optional<std::string> env_var(std::string_view name) {
  std::wstring wname = to_wide(name);
  // The size asked for includes the terminating 0, so a set but empty
  // variable reports 1 and an unset one 0.
  DWORD n = GetEnvironmentVariableW(wname.c_str(), nullptr, 0);
  // Zero means unset or a failed call. A set but empty variable reports 1, so it goes on and ends
  // up as "".
  if (n == 0) return std::nullopt;
  std::wstring value(n, L'\0');
  DWORD got = GetEnvironmentVariableW(wname.c_str(), value.data(), n);
  // If the variable grew between the two calls, the second call returns the larger size it needs
  // rather than a count, and this gives none without retrying.
  if (got >= n) return std::nullopt;
  value.resize(got);
  return from_wide_strict(value);
}

std::string join_path(std::string_view dir, std::string_view name) {
  std::string out(dir);
  // A separator is added only when `dir` is non-empty and ends in neither slash: ("C:\\a", "b")
  // gives "C:\\a\\b", and ("", "b") gives "b".
  if (!out.empty() && out.back() != '\\' && out.back() != '/') out += '\\';
  out += name;
  return out;
}

FileRead read_file(const std::string& path) {
  FileRead r;
  // The wide share modes let other processes keep writing, renaming or deleting the file during
  // the read.
  HANDLE h = CreateFileW(to_wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD e = GetLastError();
    // Only the two not-found errors read as NotFound; any other open error is Failed.
    r.status = (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) ? ReadStatus::NotFound : ReadStatus::Failed;
    return r;
  }
  LARGE_INTEGER size{};
  // Files over 0x7FFFFFFF bytes are refused with the status left as initialised, which also keeps
  // each ReadFile request within a DWORD.
  if (!GetFileSizeEx(h, &size) || size.QuadPart > 0x7FFFFFFF) {
    CloseHandle(h);
    return r;
  }
  r.data.resize(static_cast<size_t>(size.QuadPart));
  size_t done = 0;
  while (done < r.data.size()) {
    DWORD got = 0;
    if (!ReadFile(h, r.data.data() + done, static_cast<DWORD>(r.data.size() - done), &got, nullptr)) {
      CloseHandle(h);
      r.data.clear();
      return r;
    }
    // A zero read before the declared size means the file shrank meanwhile; the loop stops and the
    // next step trims the buffer.
    if (got == 0) break;
    done += got;
  }
  // With a declared size of 100 and only 60 bytes read, the data becomes 60 bytes and the status
  // is still Ok.
  r.data.resize(done);
  CloseHandle(h);
  r.status = ReadStatus::Ok;
  return r;
}

namespace {

// Writes everything and closes the handle; false when either failed.
bool write_all_and_close(HANDLE h, std::string_view data) {
  size_t done = 0;
  bool ok = true;
  while (done < data.size()) {
    DWORD put = 0;
    // A write that reports zero bytes counts as a failure, so the loop cannot spin forever.
    if (!WriteFile(h, data.data() + done, static_cast<DWORD>(data.size() - done), &put, nullptr) || put == 0) {
      ok = false;
      break;
    }
    done += put;
  }
  // The close always runs, even after a failed write, and a failed close also makes the result
  // false.
  if (!CloseHandle(h)) ok = false;
  return ok;
}

}  // namespace

bool write_file(const std::string& path, std::string_view data) {
  // CREATE_ALWAYS truncates an existing file. Sharing only reads keeps other writers out while the
  // data goes in.
  HANDLE h = CreateFileW(to_wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  return write_all_and_close(h, data);
}

bool replace_file(const std::string& from, const std::string& to) {
  // An existing `to` is overwritten, and MOVEFILE_WRITE_THROUGH returns only after the move has
  // been flushed to disk.
  return MoveFileExW(to_wide(from).c_str(), to_wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) !=
         0;
}

bool path_exists(const std::string& path) {
  // True for directories as well as files; any failure to read attributes, access denied included,
  // reads as absent.
  return GetFileAttributesW(to_wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool create_directories(const std::string& path) {
  std::wstring w = to_wide(path);
  DWORD attrs = GetFileAttributesW(w.c_str());
  // An existing path succeeds only if it is a directory, so a file in the way gives false.
  if (attrs != INVALID_FILE_ATTRIBUTES) return (attrs & FILE_ATTRIBUTE_DIRECTORY) != 0;
  size_t cut = w.find_last_of(L"\\/");
  if (cut != std::wstring::npos && cut > 0) {
    std::wstring parent = w.substr(0, cut);
    // Stop at a drive root such as "C:".
    if (!(parent.size() == 2 && parent[1] == L':')) create_directories(from_wide(parent));
  }
  // Parents are made first by recursion, and their results are ignored, since this call reports
  // any failure. For "C:\\a\\b" with neither existing, "C:\\a" is made, then "C:\\a\\b". An
  // already existing directory counts as success, which covers a race with another creator.
  return CreateDirectoryW(w.c_str(), nullptr) != 0 || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool copy_file(const std::string& from, const std::string& to) {
  // FALSE means an existing destination is overwritten.
  return CopyFileW(to_wide(from).c_str(), to_wide(to).c_str(), FALSE) != 0;
}

bool remove_file(const std::string& path) { return DeleteFileW(to_wide(path).c_str()) != 0; }

bool append_file(const std::string& path, std::string_view data) {
  // FILE_APPEND_DATA alone: every write lands at the end, also when another
  // writer appended in between.
  HANDLE h =
      CreateFileW(to_wide(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  return write_all_and_close(h, data);
}

std::optional<std::uint64_t> file_size(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(to_wide(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  // The two 32-bit halves are joined into one 64-bit size.
  return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::optional<std::int64_t> file_mtime(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(to_wide(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  // The raw FILETIME is returned (100 ns units since 1601), not converted to Unix seconds.
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                   data.ftLastWriteTime.dwLowDateTime);
}

std::optional<FileStamp> file_stamp(const std::string& path) {
  // No access asked for: only the attributes are read, which any sharing mode allows.
  HANDLE h = CreateFileW(to_wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  // FILE_FLAG_BACKUP_SEMANTICS lets directories be opened here too.
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = GetFileInformationByHandle(h, &info) != 0;
  CloseHandle(h);
  if (!ok) return std::nullopt;
  auto join = [](DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; };
  // Modification time, size, volume serial and file index. The last two identify the file itself,
  // so a file swapped in under the same name shows a different stamp.
  return FileStamp{
      static_cast<std::int64_t>(join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime)),
      join(info.nFileSizeHigh, info.nFileSizeLow), info.dwVolumeSerialNumber,
      join(info.nFileIndexHigh, info.nFileIndexLow)};
}

std::uint32_t current_process_id() { return GetCurrentProcessId(); }

LocalTime local_time_now() {
  SYSTEMTIME st{};
  GetLocalTime(&st);
  // Milliseconds are dropped.
  return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}

}  // namespace virtak

#include "base/time_text.h"

namespace virtak {

std::optional<LocalTime> filetime_to_local(std::uint64_t filetime) {
  // The low 32 bits go to dwLowDateTime and the high 32 bits to dwHighDateTime, in FILETIME's
  // field order.
  FILETIME ft{static_cast<DWORD>(filetime), static_cast<DWORD>(filetime >> 32)};
  SYSTEMTIME utc{}, local{};
  // A null time zone means the current one. If either conversion step fails, the result is none.
  if (!FileTimeToSystemTime(&ft, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
    return std::nullopt;
  }
  return LocalTime{local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}

}  // namespace virtak
