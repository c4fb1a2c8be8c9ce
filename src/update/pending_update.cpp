#include "update/pending_update.h"

#include "endpoints.h"
#include "update/manifest.h"

namespace virtak {

std::optional<UpdateInfo> pending_update() {
  UpdateInfo info = load_update_info();
  if (!is_newer_than_current(info.latest)) return std::nullopt;
  return info;
}

std::optional<std::string> pending_update_version() {
  std::optional<UpdateInfo> info = pending_update();
  if (!info) return std::nullopt;
  return info->latest;
}

std::string pending_update_url() {
  // The address is handed to the shell: anything but the maker's site (a
  // hand-edited file, say) would open whatever it names.
  std::string url = load_update_info().url;
  return installer_url_allowed(url, endpoints::kDownloadSiteHost) ? url : std::string();
}

}  // namespace virtak
