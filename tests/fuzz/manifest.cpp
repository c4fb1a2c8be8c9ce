// The signed manifest and the installer address rule. The input is read as
// the manifest's JSON and as a signed text whose signature is taken as good,
// so its payload reaches the manifest reader. An allowed installer address
// names the download site (or its www host) exactly.
#include <string>

#include "endpoints.h"
#include "fuzz_support.h"
#include "update/manifest.h"

namespace virtak::fuzz {
namespace {

bool on_host(std::string_view url, std::string_view host) {
  constexpr std::string_view kScheme = "https://";
  if (!url.starts_with(kScheme)) return false;
  url.remove_prefix(kScheme.size());
  const std::size_t slash = url.find('/');
  if (slash == std::string_view::npos) return false;
  const std::string_view authority = url.substr(0, slash);
  return authority == host || authority == "www." + std::string(host);
}

void check_manifest(const std::optional<Manifest>& m) {
  if (!m) return;
  const std::string_view host = endpoints::kDownloadSiteHost;
  check(installer_url_allowed(m->url, host) == on_host(m->url, host), "the installer address rule");
}

}  // namespace

void one_input(std::string_view text) {
  check_manifest(parse_manifest(text));
  const UpdateCrypto any_signature{[](std::string_view) -> std::optional<std::string> { return std::string(32, 'd'); },
                                   [](std::string_view, std::string_view, std::string_view) { return true; }};
  const std::string key_hex(128, 'a');
  if (const std::optional<std::string> payload = verify_signed_payload(text, key_hex, any_signature)) {
    check_manifest(parse_manifest(*payload));
  }
}

}  // namespace virtak::fuzz
