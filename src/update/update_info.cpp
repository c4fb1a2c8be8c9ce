/*
 * Reads and writes the updater's record as JSON in update.json, and compares version texts.
 * parse_update_info accepts a strict JSON object only if read_record reports success, and
 * otherwise returns the default record. update_info_to_json writes the same eight keys back.
 * load_update_info and save_update_info tie those two to the file under the config folder.
 * parse_version turns text such as "v1.2.3" into a triple that is_newer_than_current compares with
 * CURRENT_VERSION.
 */
#include "update/update_info.h"

#include <charconv>

#include "base/json_strict.h"
#include "base/platform.h"
#include "base/unicode.h"
#include "core/config.h"
#include "core/version.h"

namespace virtak {

namespace {

// Digits with an optional leading "+"; anything else, or too large, is 0.
std::uint32_t version_piece(std::string_view piece) {
  // std::from_chars does not accept a leading '+', so one is removed here; a second '+' then fails
  // the digit check.
  if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
  if (piece.empty()) return 0;
  for (char c : piece) {
    // Any non-digit, such as '-', a space or a letter, makes the whole piece 0 rather than a
    // partial number.
    if (c < '0' || c > '9') return 0;
  }
  std::uint32_t value = 0;
  auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  // A value past the uint32 range sets result_out_of_range, so "4294967296" gives 0.
  if (ec != std::errc() || end != piece.data() + piece.size()) return 0;
  return value;
}

}  // namespace

VersionTriple parse_version(std::string_view text) {
  text = trim(text);
  while (!text.empty() && text.front() == 'v') text.remove_prefix(1);
  std::uint32_t parts[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    std::size_t dot = text.find('.');
    parts[i] = version_piece(text.substr(0, dot));
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  return {parts[0], parts[1], parts[2]};
}

bool is_newer_than_current(std::string_view text) {
  // The defaulted <=> compares major, then minor, then patch. So "1.10.0" is above "1.9.9".
  return !text.empty() && parse_version(text) > parse_version(CURRENT_VERSION);
}

UpdateInfo parse_update_info(std::string_view text) {
  std::optional<Json> j = parse_json_strict(text);
  if (!j || !j->is_object()) return {};
  UpdateInfo info;
  bool ok = read_record(*j, {
                                {"latest", [&](const Json& v) { return read_string(v, info.latest); }},
                                {"url", [&](const Json& v) { return read_string(v, info.url); }},
                                {"notes", [&](const Json& v) { return read_string(v, info.notes); }},
                                {"sha256", [&](const Json& v) { return read_string(v, info.sha256); }},
                                {"checked", [&](const Json& v) { return read_u64(v, info.checked); }},
                                {"notified", [&](const Json& v) { return read_string(v, info.notified); }},
                                {"running", [&](const Json& v) { return read_string(v, info.running); }},
                                {"failures", [&](const Json& v) { return read_u32(v, info.failures); }},
                            });
  // If any field reader fails, the partly filled info is dropped for the default record.
  return ok ? info : UpdateInfo{};
}

std::string update_info_to_json(const UpdateInfo& info) {
  // OrderedJson keeps insertion order, so the keys come out in exactly the order assigned below.
  OrderedJson j = OrderedJson::object();
  j["latest"] = info.latest;
  j["url"] = info.url;
  j["notes"] = info.notes;
  j["sha256"] = info.sha256;
  j["checked"] = info.checked;
  j["notified"] = info.notified;
  j["running"] = info.running;
  j["failures"] = info.failures;
  return json_dump_indented(j);
}

std::string update_info_path() { return join_path(config_dir(), "update.json"); }

UpdateInfo load_update_info() {
  FileRead r = read_file(update_info_path());
  if (r.status != ReadStatus::Ok) return {};
  return parse_update_info(r.data);
}

void save_update_info(const UpdateInfo& info) {
  // The folder may not exist yet on a first run, and the write needs it.
  create_directories(config_dir());
  write_file_replacing(update_info_path(), update_info_to_json(info));
}

}  // namespace virtak
