#pragma once
// The settings window's one state record, which every page reads and edits,
// and the pages it shows.
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config.h"
#include "core/drives.h"
#include "core/status.h"
#include "online/kakao_connect.h"
#include "update/update_job.h"

namespace virtak {

enum class SettingsPage { General, Results, Locations, Privacy, About };

// In sidebar order.
inline constexpr std::array<SettingsPage, 5> kSettingsPages = {
    SettingsPage::General, SettingsPage::Results, SettingsPage::Locations, SettingsPage::Privacy, SettingsPage::About};

// The sidebar label and the heading above the page.
std::string_view page_title(SettingsPage page);

// The page the window opens on: About for the first "--page=" argument
// reading exactly "about", General otherwise. Arguments that are not valid
// Unicode are none and match nothing.
SettingsPage start_page(const std::vector<std::optional<std::string>>& args);

struct SettingsApp {
  SettingsPage page = SettingsPage::General;
  // The working copy the pages edit in place, and the copy last written to
  // (or read from) config.json; the frame saves when they differ.
  Config config;
  Config saved_config;
  // False while config.json exists but could not be read (another process
  // holds it, or it is denied): nothing is saved until it has been read, so
  // the user's settings are never replaced by defaults; the window says so.
  bool config_read = true;
  // The start-with-Windows value last handed to the registry.
  bool autostart_written = false;
  // When the last write of config.json failed; it is tried again a second later.
  std::optional<double> save_failed_at;
  // The theme the window's look was last made from.
  std::optional<Theme> applied_theme;

  // The last status.json that could be read, and when it was last tried
  // (seconds of the window's input clock).
  Status status;
  double last_status_reload = 0;

  // Found off the user-interface thread when the window opened; none until
  // the answer arrives. Never refreshed while the window is open.
  std::optional<std::vector<DriveItem>> fixed_drives;
  std::optional<std::vector<DriveItem>> network_locations;

  // May point past the end of its list after an outside change; every use checks.
  std::optional<std::size_t> selected_folder;
  std::optional<std::size_t> selected_excluded;
  std::optional<std::string> reindex_message;

  // Shared with the worker of a Kakao account connection and with the update
  // check or install started from the About page.
  ConnectStatusPtr connect_status = make_connect_status();
  UpdateJobPtr update_job = std::make_shared<UpdateJob>();
  // The last "연결 해제" could not remove the account file: the account stays.
  bool account_file_kept = false;

  bool dark = true;
  bool show_keys = false;
  bool advanced_open = false;
};

}  // namespace virtak
