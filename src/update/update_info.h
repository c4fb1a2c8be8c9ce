#pragma once
// What the updater has learnt, kept in update.json in the settings folder,
// and the version arithmetic behind every "is it newer" decision.
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace virtak {

struct UpdateInfo {
  std::string latest;          // version of the last accepted manifest
  std::string url;             // its installer's download address
  std::string notes;           // its release-notes page; stored only
  std::string sha256;          // the installer's digest, lower-case hex
  std::uint64_t checked = 0;   // Unix seconds of the last fetch that counted
  std::string notified;        // the version whose balloon has been shown
  std::string running;         // the version that ran last
  std::uint32_t failures = 0;  // failed automatic installs of `latest`
  bool operator==(const UpdateInfo&) const = default;
};

struct VersionTriple {
  std::uint32_t major = 0, minor = 0, patch = 0;
  auto operator<=>(const VersionTriple&) const = default;
};

// Never fails: pieces that do not read as numbers count as 0.
VersionTriple parse_version(std::string_view text);
// True for a non-empty text whose version is above CURRENT_VERSION.
bool is_newer_than_current(std::string_view text);

// The whole record or, on any broken rule, the all-default record.
UpdateInfo parse_update_info(std::string_view text);
// Two-space indented, the eight keys in their fixed order, no final line break.
std::string update_info_to_json(const UpdateInfo& info);

std::string update_info_path();
UpdateInfo load_update_info();
// Written to a temporary file and renamed over update.json, so that readers in
// either process never see half a record. Failures are silent.
void save_update_info(const UpdateInfo& info);

}  // namespace virtak
