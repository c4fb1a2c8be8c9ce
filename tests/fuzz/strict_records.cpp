// The strict reader of the stored records and every record read through it:
// config.json, status.json, update.json and the account file's JSON. What is
// accepted is one JSON value with only white space around it, and a record
// read comes back unchanged from its own writer.
#include <optional>
#include <string>

#include "base/json_strict.h"
#include "core/config.h"
#include "core/status.h"
#include "fuzz_support.h"
#include "online/account.h"
#include "update/update_info.h"

namespace virtak::fuzz {
namespace {

// Control bytes other than white space never appear raw in JSON text, not
// even inside strings.
bool only_json_bytes(std::string_view text) {
  for (unsigned char c : text) {
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
  }
  return true;
}

const Config& defaults() {
  static const Config c = default_config([](std::string_view) { return std::optional<std::string>(); });
  return c;
}

}  // namespace

void one_input(std::string_view text) {
  const bool json = parse_json_strict(text).has_value();
  check(!json || only_json_bytes(text), "the strict reader accepts only JSON text");

  if (const std::optional<Config> c = parse_config(text, defaults())) {
    check(json, "config.json is read by the strict reader");
    check(parse_config(config_to_json(*c), defaults()) == c, "config.json round trip");
  }
  if (const std::optional<Status> s = parse_status(text)) {
    check(json, "status.json is read by the strict reader");
    check(parse_status(status_to_json(*s)) == s, "status.json round trip");
  }
  const UpdateInfo info = parse_update_info(text);
  if (info != UpdateInfo{}) check(json, "update.json is read by the strict reader");
  check(parse_update_info(update_info_to_json(info)) == info, "update.json round trip");
  if (const std::optional<Account> a = parse_account_json(text)) {
    check(json, "the account file is read by the strict reader");
    check(parse_account_json(account_to_json(*a)) == a, "account file round trip");
  }
}

}  // namespace virtak::fuzz
