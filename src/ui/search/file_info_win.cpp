/*
 * Reads a path's size and last-write time with GetFileAttributesExW, leaving both unset when the
 * call fails, and gives a size only to what counts as a regular file.
 */
#include "ui/search/file_info_win.h"

#include <windows.h>

#include "base/time_text.h"
#include "search/dir_source_win.h"

namespace virtak {

FileInfo read_file_info(const std::string& path) {
  FileInfo info;
  const std::wstring wide = long_path_form(path);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) return info;
  bool regular = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  if (regular && (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    // Symbolic links and junctions are name surrogates; other reparse points
    // (cloud placeholders, deduplicated files) are ordinary files.
    WIN32_FIND_DATAW found{};
    // FindFirstFileW reports the reparse tag in dwReserved0; if the call fails, the entry stays
    // counted as a regular file.
    HANDLE h = FindFirstFileW(wide.c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
      FindClose(h);
      if (IsReparseTagNameSurrogate(found.dwReserved0)) regular = false;
    }
  }
  // The two 32-bit halves join into one count: high 1 and low 0 make 4294967296 bytes.
  if (regular) info.size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  const std::uint64_t written =
      (std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime;
  if (written != 0) info.modified = format_filetime(written);
  return info;
}

}  // namespace virtak
