#pragma once
// Downloading the installer of a newer version, checking it against the
// digest of the signed manifest and starting it for a silent install.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/http.h"
#include "update/update_info.h"

namespace virtak {

inline constexpr std::string_view kNothingToInstallMessage = "설치할 새 버전이 없습니다.";
inline constexpr std::string_view kDownloadFailedMessage = "새 버전을 내려받지 못했습니다.";
inline constexpr std::string_view kDigestMismatchMessage =
    "내려받은 파일이 배포된 파일과 다릅니다. 설치하지 않았습니다.";
// "새 버전을 내려받지 못했습니다 (HTTP 404)."
std::string download_http_message(std::uint32_t status);
// The system's error stays out of what the user reads.
std::string save_failed_message(std::uint32_t system_error);
std::string launch_failed_message(std::uint32_t system_error);

inline constexpr std::string_view kDownloadFolderName = "VirtakUpdate";
// The installer is the one large answer: up to 20 MiB must fit on a slow
// line, where every other request has the client's minute.
inline constexpr int kInstallerDownloadMs = 600000;

// A version that may become part of a file name: newer than this program and
// free of path separators, colons, wildcards, quotes and control characters.
bool installable_version(std::string_view latest);
// "Virtak_Setup_{latest}.exe"
std::string installer_file_name(std::string_view latest);
// The installer's full path, quoted, then the silent-install switch.
std::string installer_command_line(std::string_view path);

// A file held open so that no one can write, rename or delete it.
class HeldFile {
 public:
  virtual ~HeldFile() = default;
  // Everything now on disk; none when it cannot be read.
  virtual std::optional<std::string> contents() = 0;
};

// System errors are 0 for success.
struct InstallerIo {
  std::function<HttpResult(std::string_view address)> fetch;
  std::function<std::optional<std::string>(std::string_view data)> sha256;
  std::function<std::string()> temp_dir;  // empty when unknown
  std::function<bool(const std::string& dir)> create_directories;
  std::function<std::uint32_t(const std::string& path, std::string_view data)> write;
  std::function<std::unique_ptr<HeldFile>(const std::string& path, std::uint32_t& error)> hold;
  // Starts the program at `path` (the application name) with `command_line`
  // and does not wait for it.
  std::function<std::uint32_t(const std::string& path, const std::string& command_line)> start;
};
InstallerIo system_installer_io();

// None on success, otherwise the message for the user. A record whose
// address lies off the maker's site is nothing to install: nothing is
// fetched or started.
std::optional<std::string> download_and_install(const UpdateInfo& info, const InstallerIo& io);
std::optional<std::string> download_and_install(const UpdateInfo& info);

}  // namespace virtak
