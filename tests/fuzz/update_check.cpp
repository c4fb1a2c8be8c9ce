// The update service's answer, through the whole check with the unit tests'
// stand-in for the signature ("ok:" and the manifest JSON is a good one). A
// record the check saves is read back unchanged from update.json and names
// an installer only on the download site.
#include "update/update_check.h"
#include "endpoints.h"
#include "fuzz_support.h"
#include "update/installer.h"

namespace virtak::fuzz {

void one_input(std::string_view body) {
  UpdateInfo stored;
  stored.latest = "2.4.0";
  stored.failures = 2;
  stored.running = "2.3.3";
  std::optional<UpdateInfo> saved;
  UpdateCheckIo io;
  io.fetch = [&](std::string_view) -> HttpResult { return HttpResponse{200, std::string(body)}; };
  io.now = [] { return std::int64_t{1'000'000'000}; };
  io.load = [&] { return stored; };
  io.save = [&](const UpdateInfo& info) { saved = info; };
  io.verify = [](std::string_view text) -> std::optional<std::string> {
    if (!text.starts_with("ok:")) return std::nullopt;
    return std::string(text.substr(3));
  };
  check_for_update(true, io);
  if (!saved) return;
  check(parse_update_info(update_info_to_json(*saved)) == *saved, "a saved check round-trips");
  if (saved->url != stored.url) {
    check(installer_url_allowed(saved->url, endpoints::kDownloadSiteHost), "installers come from the download site");
  }
  if (installable_version(saved->latest)) installer_command_line(installer_file_name(saved->latest));
}

}  // namespace virtak::fuzz
