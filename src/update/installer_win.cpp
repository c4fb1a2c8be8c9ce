/*
 * Gives the Windows effects behind `InstallerIo`: the installer download with its own long
 * timeout, the system SHA-256, the temporary folder, whole-file writes, a file held against
 * change, and starting the installer without waiting. `download_and_install` uses them in order:
 * write the file, hold it, read it back through the held handle, then start it by path. The handle
 * stays open until the `HeldFile` is destroyed, which is after `start` returns.
 */
#include <windows.h>

#include <algorithm>

#include "base/platform.h"
#include "base/wide_win.h"
#include "update/installer.h"
#include "update/update_crypto.h"

namespace virtak {

namespace {

// Owns the handle from `hold_file`; copying is deleted so a second object can never close the same
// handle.
class WinHeldFile : public HeldFile {
 public:
  explicit WinHeldFile(HANDLE h) : handle_(h) {}
  ~WinHeldFile() override { CloseHandle(handle_); }
  WinHeldFile(const WinHeldFile&) = delete;
  WinHeldFile& operator=(const WinHeldFile&) = delete;

  // Reads from offset 0 whatever was read before. Sizes above 0x7FFFFFFF are refused so that every
  // remaining count fits the DWORD that ReadFile takes.
  std::optional<std::string> contents() override {
    LARGE_INTEGER size{};
    LARGE_INTEGER start{};
    if (!GetFileSizeEx(handle_, &size) || size.QuadPart > 0x7FFFFFFF ||
        !SetFilePointerEx(handle_, start, nullptr, FILE_BEGIN)) {
      return std::nullopt;
    }
    std::string data(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    while (done < data.size()) {
      DWORD got = 0;
      if (!ReadFile(handle_, data.data() + done, static_cast<DWORD>(data.size() - done), &got, nullptr)) {
        return std::nullopt;
      }
      // A read of 0 bytes before the reported size is reached means the file is shorter than its
      // size said; giving none here also keeps the loop from spinning.
      if (got == 0) return std::nullopt;
      done += got;
    }
    return data;
  }

 private:
  HANDLE handle_;
};

std::string temp_folder() {
  wchar_t buffer[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
  // On success the length excludes the terminator, and a buffer that is too small makes
  // GetTempPathW return a larger required size. Either 0 or more than MAX_PATH therefore leaves
  // the folder unknown.
  if (n == 0 || n > MAX_PATH) return {};
  std::optional<std::string> path = from_wide_strict(std::wstring_view(buffer, n));
  return path.value_or(std::string());
}

std::uint32_t write_whole_file(const std::string& path, std::string_view data) {
  std::wstring wide = to_wide(path);
  // Share mode 0 shuts out every other opener while the file is written. CREATE_ALWAYS replaces a
  // file of the same name, such as one already written for the same version.
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return GetLastError();
  std::uint32_t error = 0;
  std::size_t done = 0;
  while (done < data.size()) {
    DWORD put = 0;
    // Writes go in pieces of at most 1 MiB so each count fits a DWORD; a 20 MiB installer takes 20
    // calls.
    DWORD piece = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1u << 20));
    if (!WriteFile(h, data.data() + done, piece, &put, nullptr) || put == 0) {
      error = GetLastError();
      // WriteFile may report success with 0 bytes written and leave no error set, and 0 would read
      // as success, so a fixed error stands in.
      if (error == 0) error = ERROR_WRITE_FAULT;
      break;
    }
    done += put;
  }
  // A failure to close is reported only when every write succeeded, so the first error is the one
  // returned.
  if (!CloseHandle(h) && error == 0) error = GetLastError();
  // A half-written installer is of no use to anyone.
  if (error != 0) DeleteFileW(wide.c_str());
  return error;
}

std::unique_ptr<HeldFile> hold_file(const std::string& path, std::uint32_t& error) {
  // Readers (the loader among them) may open it; writers, renames and deletes may not.
  HANDLE h = CreateFileW(to_wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error = GetLastError();
    return nullptr;
  }
  // The handle now belongs to `WinHeldFile` and is closed when the caller releases it.
  return std::make_unique<WinHeldFile>(h);
}

std::uint32_t start_program(const std::string& path, const std::string& command_line) {
  // The path is the application name, so the command line can never name another program.
  std::wstring application = to_wide(path);
  std::wstring command = to_wide(command_line);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  // No handles are inherited. Because the caller does not wait for the installer, both returned
  // handles are closed at once.
  if (!CreateProcessW(application.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    DWORD error = GetLastError();
    // Success is 0, so a failure must never be reported as 0.
    return error != 0 ? error : ERROR_GEN_FAILURE;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 0;
}

}  // namespace

InstallerIo system_installer_io() {
  InstallerIo io;
  io.fetch = [](std::string_view address) {
    // This request alone gets the long total timeout, unlike the update check's request.
    return http_request("GET", address, {}, {}, HttpTimeouts{.total_ms = kInstallerDownloadMs});
  };
  io.sha256 = sha256_digest;
  io.temp_dir = temp_folder;
  io.create_directories = [](const std::string& dir) { return create_directories(dir); };
  io.write = write_whole_file;
  io.hold = hold_file;
  io.start = start_program;
  return io;
}

}  // namespace virtak
