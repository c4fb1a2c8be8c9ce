/*
 * Runs the update check. `check_for_update` loads the stored record and returns it unchanged while
 * it is fresh, unless forced. Otherwise it fetches the service's answer, verifies the signed
 * manifest inside it, checks the manifest's kind and address, then updates the record and saves
 * it. Every error returns a text and saves nothing, so the next call fetches again; only an answer
 * without a manifest, or a valid manifest, is saved and counts as a check.
 */
#include "update/update_check.h"

#include <limits>

#include "base/json_answer.h"
#include "base/json_strict.h"
#include "base/time_text.h"
#include "endpoints.h"

namespace virtak {

namespace {

// Only 'A' to 'Z' change; every other byte stays as it is, so the digest keeps its length of 64
// that the installer checks.
std::string ascii_lower_letters(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

}  // namespace

std::string check_http_message(std::uint32_t status) {
  return "업데이트 정보를 가져오지 못했습니다 (HTTP " + std::to_string(status) + ").";
}

std::optional<std::string> verify_signed_payload(std::string_view text) {
  return verify_signed_payload(text, endpoints::kUpdatePublicKey, system_update_crypto());
}

bool update_cache_fresh(std::uint64_t checked, std::int64_t now) {
  // A stored time above the largest int64 cannot be a real time, so it is treated as stale rather
  // than cast into a negative number.
  if (checked > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
  auto then = static_cast<std::int64_t>(checked);
  // Both are non-negative here, so the difference cannot overflow.
  if (now < 0 || then > now) return false;
  // With `checked` at 1000, the record is fresh up to `now` 72999 (difference 71999) and stale
  // from 73000.
  return now - then < UPDATE_CACHE_SECONDS;
}

UpdateCheckResult check_for_update(bool force, const UpdateCheckIo& io) {
  UpdateInfo info = io.load();
  if (!force && update_cache_fresh(info.checked, io.now())) return info;

  HttpResult answer = io.fetch(std::string(endpoints::kUpdateServiceBase) + "/v1/update");
  const HttpResponse* response = std::get_if<HttpResponse>(&answer);
  // A transport failure leaves update.json untouched.
  if (response == nullptr) return std::string(kCheckOfflineMessage);
  const std::optional<Json> parsed = parse_json_answer(response->body);
  // A body that cannot be read gives the status text even for status 200.
  if (!parsed) return check_http_message(response->status);
  const Json& body = *parsed;

  std::int64_t now = io.now();
  // A negative clock is stored as 0.
  info.checked = now > 0 ? static_cast<std::uint64_t>(now) : 0;
  auto member = body.is_object() ? body.find("manifest") : body.end();
  if (!body.is_object() || member == body.end() || !member->is_string()) {
    // The service has nothing to offer; that answer counts as a check.
    io.save(info);
    return info;
  }

  std::optional<std::string> payload = io.verify(member->get_ref<const std::string&>());
  std::optional<Manifest> manifest = payload ? parse_manifest(*payload) : std::nullopt;
  if (!manifest) return std::string(kCheckSignatureMessage);
  if (manifest->kind != "update" || !installer_url_allowed(manifest->url, endpoints::kDownloadSiteHost)) {
    return std::string(kCheckInvalidMessage);
  }

  // The failure count restarts only when a different version is offered, so repeated checks of the
  // same version keep its count of failed automatic installs.
  if (manifest->version != info.latest) info.failures = 0;
  info.latest = manifest->version;
  info.url = manifest->url;
  info.sha256 = ascii_lower_letters(manifest->sha256);
  // Missing or empty notes fall back to the releases page.
  info.notes = manifest->notes && !manifest->notes->empty() ? *manifest->notes : std::string(endpoints::kReleasesPage);
  io.save(info);
  return info;
}

UpdateCheckIo system_update_check_io() {
  UpdateCheckIo io;
  io.fetch = [](std::string_view address) { return http_request("GET", address, {}, {}); };
  io.now = unix_now;
  io.load = load_update_info;
  io.save = save_update_info;
  // The lambda picks the one-argument overload, which uses the built-in key.
  io.verify = [](std::string_view text) { return verify_signed_payload(text); };
  return io;
}

UpdateCheckResult check_for_update(bool force) { return check_for_update(force, system_update_check_io()); }

}  // namespace virtak
