#include "update/installer.h"

#include "base/encoding.h"
#include "base/platform.h"
#include "endpoints.h"
#include "update/manifest.h"

namespace virtak {

std::string download_http_message(std::uint32_t status) {
  return "새 버전을 내려받지 못했습니다 (HTTP " + std::to_string(status) + ").";
}

std::string save_failed_message(std::uint32_t /*system_error*/) { return "임시 폴더에 저장하지 못했습니다."; }

std::string launch_failed_message(std::uint32_t /*system_error*/) { return "설치 프로그램을 실행하지 못했습니다."; }

bool installable_version(std::string_view latest) {
  if (!is_newer_than_current(latest)) return false;
  for (unsigned char c : latest) {
    if (c < 0x20 || c == 0x7F) return false;
    if (std::string_view("\\/:*?\"'<>|").find(static_cast<char>(c)) != std::string_view::npos) return false;
  }
  return true;
}

std::string installer_file_name(std::string_view latest) { return "Virtak_Setup_" + std::string(latest) + ".exe"; }

std::string installer_command_line(std::string_view path) { return "\"" + std::string(path) + "\" /S"; }

namespace {

bool installable_record(const UpdateInfo& info) {
  // The version becomes part of a file name, so it must stay one name. The
  // address is checked again here although the update check only stores
  // addresses on the maker's site: update.json lies in a folder other
  // programs can write, and its digest vouches for nothing by itself.
  return installable_version(info.latest) && info.sha256.size() == 64 &&
         installer_url_allowed(info.url, endpoints::kDownloadSiteHost);
}

}  // namespace

std::optional<std::string> download_and_install(const UpdateInfo& info, const InstallerIo& io) {
  if (!installable_record(info)) return std::string(kNothingToInstallMessage);

  HttpResult answer = io.fetch(info.url);
  const HttpResponse* response = std::get_if<HttpResponse>(&answer);
  if (response == nullptr) return std::string(kDownloadFailedMessage);
  if (response->status != 200) return download_http_message(response->status);

  // Nothing reaches the disk unless it is the file that was signed for.
  auto matches = [&](std::string_view data) {
    std::optional<std::string> digest = io.sha256(data);
    return digest && hex_encode(*digest) == info.sha256;
  };
  if (!matches(response->body)) return std::string(kDigestMismatchMessage);

  std::string temp = io.temp_dir();
  if (temp.empty()) return save_failed_message(0);
  std::string dir = join_path(temp, kDownloadFolderName);
  io.create_directories(dir);
  std::string path = join_path(dir, installer_file_name(info.latest));
  if (std::uint32_t error = io.write(path, response->body)) return save_failed_message(error);

  // What starts is what is on disk now, held so it cannot change before the start.
  std::uint32_t error = 0;
  std::unique_ptr<HeldFile> held = io.hold(path, error);
  if (!held) return launch_failed_message(error);
  std::optional<std::string> on_disk = held->contents();
  if (!on_disk) return launch_failed_message(0);
  if (!matches(*on_disk)) return std::string(kDigestMismatchMessage);
  if (std::uint32_t start_error = io.start(path, installer_command_line(path))) {
    return launch_failed_message(start_error);
  }
  return std::nullopt;
}

std::optional<std::string> download_and_install(const UpdateInfo& info) {
  return download_and_install(info, system_installer_io());
}

}  // namespace virtak
