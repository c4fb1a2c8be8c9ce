#pragma once
// Drive roots, mapped network drives and the user's network locations, with
// the labels the user sees for them. Texts are UTF-8.
//
// The routines in the second half ask Windows and are built only there
// (drives_win.cpp); the rest is plain logic that builds everywhere.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace virtak {

// A drive or network location: what the indexer walks and what the user sees.
struct DriveItem {
  std::string path;
  std::string label;
  bool operator==(const DriveItem&) const = default;
};

// Roots ("C:\") of the set bits first_bit..last_bit of a drive mask, in
// increasing order; bit 0 is A. Bits outside 0..31 are never set.
std::vector<std::string> logical_drives(std::uint32_t mask, int first_bit, int last_bit);

// "C:" of "C:\" (the first two bytes).
std::string_view drive_part(std::string_view root);
// "{volume label} (C:)", or "로컬 디스크 (C:)" without a label.
std::string local_drive_label(std::string_view volume_label, std::string_view root);
// "{target without leading backslashes} (Z:)", or "네트워크 드라이브 (Z:)" when
// the target is unknown (empty).
std::string network_drive_label(std::string_view target, std::string_view root);
// The label of a Network Shortcuts entry: its name without any trailing ".lnk".
std::string network_location_label(std::string_view entry_name);

// The last normal component of a Windows path ("C:\Users\kim\Documents" gives
// "Documents", a trailing separator ignored); the whole path when it has none,
// e.g. "C:\", "..\..", "\\server\share".
std::string path_last_component(std::string_view path);

// Turns the bytes of a string field stored in the system's ANSI code page
// into UTF-8.
using AnsiDecoder = std::function<std::string(std::string_view bytes)>;

// The target of a Shell Link (.lnk) file: the network share or local base
// path joined with the common path suffix, or a UNC path found by scanning
// when the file has no LinkInfo. None when the bytes do not say. Any bytes
// are safe to pass.
std::optional<std::string> shell_link_target(std::string_view bytes, const AnsiDecoder& decode);

// Adds a shortcut's target to the list of locations unless it is too short to
// be a path (two bytes or fewer and not starting with "\\") or a path already
// listed, compared with ASCII letters folded. Returns whether it was added.
bool add_network_location(std::vector<DriveItem>& list, std::string target, std::string_view entry_name);

// ---- Windows-backed; built only in the Windows target ----

// The roots of the fixed drives, in drive-letter order.
std::vector<std::string> fixed_drive_roots();
// The same drives with their labels.
std::vector<DriveItem> fixed_drives();
bool is_fixed_drive(std::string_view root);
// Empty when the volume cannot be read or has no label.
std::string volume_label(std::string_view root);
// The label of a drive root, or the last component of any other path.
std::string drive_display_name(std::string_view path);
// Mapped network drives, then the targets of the user's Network Shortcuts.
std::vector<DriveItem> network_locations();
// The system's ANSI code page, in which shortcut files store their strings;
// not the process code page, which the manifest makes UTF-8.
unsigned system_ansi_code_page();

}  // namespace virtak
