/*
 * Builds the drive and network-location entries the user sees from plain data: drive masks become
 * roots, volume and share names become labels, Windows paths are split into components, and Shell
 * Link bytes are parsed into a target path. The path helpers share one prefix parser, so drive,
 * UNC, device and verbatim paths all skip their prefix before components are counted. The link
 * parser reads the header flags and walks to LinkInfo. It takes the network share first, then the
 * local base path, and otherwise scans the raw bytes for a UNC path. Every read is checked against
 * the buffer size, and string fields go through the caller's ANSI decoder.
 */
#include "core/drives.h"

#include <algorithm>
#include <cstddef>

#include "base/unicode.h"

namespace virtak {
namespace {

// Fallback names for a drive without a volume label or a mapped drive whose target is unknown; the
// drive part is appended to them like to any other name.
constexpr std::string_view kLocalDisk = "로컬 디스크";
constexpr std::string_view kNetworkDrive = "네트워크 드라이브";

// A name "Data" with root "D:\" gives "Data (D:)".
std::string with_drive_part(std::string_view name, std::string_view root) {
  std::string out(name);
  out += " (";
  out += drive_part(root);
  out += ')';
  return out;
}

// ---- Windows path components ----

bool is_separator(char c, bool verbatim) { return c == '\\' || (!verbatim && c == '/'); }

// End of the component starting at `pos`.
std::size_t component_end(std::string_view p, std::size_t pos, bool verbatim) {
  while (pos < p.size() && !is_separator(p[pos], verbatim)) ++pos;
  return pos;
}

// A zero length means no prefix was recognised, so the whole path is read as components; verbatim
// paths take only backslashes as separators.
struct PathPrefix {
  std::size_t length = 0;  // bytes of the prefix, not counting a separator after it
  bool verbatim = false;
};

// Drive ("C:"), UNC ("\\server\share"), device ("\\.\COM1") and verbatim
// ("\\?\...") prefixes; a prefix is never a component of its own.
PathPrefix parse_prefix(std::string_view p) {
  // Returns the position just past the component and the separator after it, or the end when the
  // component runs to the end.
  const auto skip_component = [&](std::size_t pos, bool verbatim) {
    std::size_t end = component_end(p, pos, verbatim);
    return end < p.size() ? end + 1 : end;
  };
  // Two leading separators mean a verbatim, device or UNC path.
  if (p.size() >= 2 && is_separator(p[0], false) && is_separator(p[1], false)) {
    if (p.substr(0, 4) == "\\\\?\\") {
      // For "\\?\UNC\server\share" the server component starting at 8 is skipped, and the prefix
      // ends after the share.
      if (p.substr(4, 4) == "UNC\\") {
        std::size_t share = skip_component(8, true);
        return {component_end(p, share, true), true};
      }
      // Other verbatim paths, such as "\\?\C:", take their first component as the prefix.
      return {component_end(p, 4, true), true};
    }
    // In "\\.\COM1" the prefix runs through the device name.
    if (p.size() >= 4 && p[2] == '.' && is_separator(p[3], false)) return {component_end(p, 4, false), false};
    std::size_t server_end = component_end(p, 2, false);
    // An empty server, or a server with nothing after it, is not a UNC prefix.
    if (server_end == 2 || server_end == p.size()) return {};
    std::size_t share_end = component_end(p, server_end + 1, false);
    // An empty share, as in a doubled separator after the server, also gives no prefix.
    if (share_end == server_end + 1) return {};
    return {share_end, false};
  }
  // Only an ASCII letter followed by a colon is a drive; "C:" gives a two-byte prefix whether or
  // not a separator follows.
  const bool letter = p.size() >= 2 && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
  if (letter && p[1] == ':') return {2, false};
  return {};
}

// ---- Shell Link reading ----

// All positions are 64-bit: a 32-bit offset from the file added to a start
// inside it cannot overflow, and is compared with the size before any use.
std::optional<std::uint32_t> u32_at(std::string_view b, std::uint64_t pos) {
  // The remaining length is compared without adding to pos, so a pos past the end cannot wrap; the
  // four bytes are read little-endian.
  if (pos > b.size() || b.size() - pos < 4) return std::nullopt;
  const auto byte = [&](std::uint64_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[pos + i])); };
  return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

// The bytes from `pos` up to the first zero byte; none without one.
std::optional<std::string_view> zstring_at(std::string_view b, std::uint64_t pos) {
  // A start at or past the end has no string; the returned view leaves out the zero byte.
  if (pos >= b.size()) return std::nullopt;
  std::size_t end = b.find('\0', static_cast<std::size_t>(pos));
  if (end == std::string_view::npos) return std::nullopt;
  return b.substr(static_cast<std::size_t>(pos), end - static_cast<std::size_t>(pos));
}

// UTF-8 with each maximal invalid subsequence replaced by one U+FFFD.
std::string utf8_lossy(std::string_view s) {
  std::string out;
  std::size_t i = 0;
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  while (i < s.size()) {
    const unsigned char b0 = at(i);
    std::size_t length = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    // The lead byte fixes the sequence length and the allowed range of the second byte. Limiting
    // E0 to A0..BF, ED to 80..9F, F0 to 90..BF and F4 to 80..8F rules out overlong forms,
    // surrogates and values above U+10FFFF.
    if (b0 < 0x80) {
      out += static_cast<char>(b0);
      ++i;
      continue;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
      length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      length = 3;
      if (b0 == 0xE0) lo = 0xA0;
      if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      length = 4;
      if (b0 == 0xF0) lo = 0x90;
      if (b0 == 0xF4) hi = 0x8F;
    }
    // good counts the accepted bytes, the lead byte included; a lead byte of C0, C1 or F5..FF
    // leaves length 0 and so good 0.
    std::size_t good = length == 0 ? 0 : 1;
    // Stops at the first byte outside its range, or at the end of the input when a sequence is cut
    // short.
    while (good > 0 && good < length && i + good < s.size()) {
      const unsigned char c = at(i + good);
      const bool ok = good == 1 ? (c >= lo && c <= hi) : (c >= 0x80 && c <= 0xBF);
      if (!ok) break;
      ++good;
    }
    if (length != 0 && good == length) {
      out.append(s.substr(i, length));
      i += length;
    } else {
      // The accepted prefix becomes one U+FFFD and is skipped as a whole: E2 82 followed by "A"
      // gives one replacement and then "A", while a lone invalid byte skips one byte.
      append_utf8(out, kReplacementChar);
      i += good == 0 ? 1 : good;
    }
  }
  return out;
}

// A UNC path written anywhere in the file, for shortcuts without LinkInfo.
std::optional<std::string> scan_for_unc(std::string_view b) {
  // Takes the first double backslash anywhere in the bytes and runs to the next control byte; a
  // run that reaches the end of the data is rejected.
  const std::size_t start = b.find("\\\\");
  if (start == std::string_view::npos) return std::nullopt;
  std::size_t end = start;
  while (end < b.size() && static_cast<unsigned char>(b[end]) >= 0x20) ++end;
  if (end == b.size()) return std::nullopt;
  std::string text = utf8_lossy(b.substr(start, end - start));
  // Texts under four bytes, such as a double backslash and one letter, are rejected.
  if (text.size() < 4) return std::nullopt;
  return text;
}

// The header's first four bytes must hold its own size; the masks below test the link flags byte
// at offset 20 and the LinkInfo flags byte.
constexpr std::uint32_t kHeaderSize = 76;
constexpr unsigned char kHasLinkTargetIdList = 0x01;
constexpr unsigned char kHasLinkInfo = 0x02;
constexpr unsigned char kVolumeIdAndLocalBasePath = 0x01;
constexpr unsigned char kCommonNetworkRelativeLinkAndPathSuffix = 0x02;

}  // namespace

// The start is clamped to 0 and the loop ends at bit 31, so no shift reaches the mask's width;
// mask 0b101 with bits 0..25 gives "A:\" and "C:\".
std::vector<std::string> logical_drives(std::uint32_t mask, int first_bit, int last_bit) {
  std::vector<std::string> roots;
  for (int bit = first_bit < 0 ? 0 : first_bit; bit <= last_bit && bit < 32; ++bit) {
    if ((mask >> bit) & 1u) roots.push_back(std::string{static_cast<char>('A' + bit), ':', '\\'});
  }
  return roots;
}

// A root shorter than two bytes is returned whole.
std::string_view drive_part(std::string_view root) { return root.substr(0, 2); }

std::string local_drive_label(std::string_view volume_label, std::string_view root) {
  return with_drive_part(volume_label.empty() ? kLocalDisk : volume_label, root);
}

std::string network_drive_label(std::string_view target, std::string_view root) {
  if (target.empty()) return with_drive_part(kNetworkDrive, root);
  // "\\server\share" on "Z:\" gives "server\share (Z:)"; the min keeps remove_prefix in range when
  // the target is all backslashes.
  target.remove_prefix(std::min(target.find_first_not_of('\\'), target.size()));
  return with_drive_part(target, root);
}

std::string network_location_label(std::string_view entry_name) {
  constexpr std::string_view kExt = ".lnk";
  while (entry_name.ends_with(kExt)) entry_name.remove_suffix(kExt.size());
  return std::string(entry_name);
}

// Skips the prefix, then walks separators and components and keeps the last one; a trailing
// separator adds nothing, so "C:\Users\" gives "Users".
std::string path_last_component(std::string_view path) {
  const PathPrefix prefix = parse_prefix(path);
  std::string_view last;
  std::size_t pos = prefix.length;
  while (pos < path.size()) {
    if (is_separator(path[pos], prefix.verbatim)) {
      ++pos;
      continue;
    }
    const std::size_t end = component_end(path, pos, prefix.verbatim);
    const std::string_view part = path.substr(pos, end - pos);
    // "." names the folder before it, except in verbatim paths, which are
    // taken literally.
    if (part != "." || prefix.verbatim) last = part;
    pos = end;
  }
  // No component after the prefix, or a last component of "." or "..", returns the input
  // unchanged, as with "C:\" or "..\..".
  if (last.empty() || last == "." || last == "..") return std::string(path);
  return std::string(last);
}

std::optional<std::string> shell_link_target(std::string_view b, const AnsiDecoder& decode) {
  // Twenty-four bytes are needed to reach the flags byte, and the size field must hold the header
  // size.
  if (b.size() < 24 || u32_at(b, 0) != kHeaderSize) return std::nullopt;
  const auto link_flags = static_cast<unsigned char>(b[20]);

  std::uint64_t link_info = kHeaderSize;
  // With an item ID list, its 16-bit size sits at offset 76, and LinkInfo follows the two size
  // bytes and the list: a size of 0x0100 puts LinkInfo at 78 + 256 = 334.
  if (link_flags & kHasLinkTargetIdList) {
    if (b.size() < 78) return std::nullopt;
    const std::uint64_t id_list_size = static_cast<unsigned char>(b[76]) | static_cast<unsigned char>(b[77]) << 8;
    link_info = 78 + id_list_size;
  }
  // Without LinkInfo only the raw scan can find a target.
  if (!(link_flags & kHasLinkInfo)) return scan_for_unc(b);

  // The 28 bytes cover every LinkInfo field read below, so the three dereferenced reads always
  // find their four bytes.
  if (link_info + 28 > b.size()) return std::nullopt;
  const auto info_flags = static_cast<unsigned char>(b[static_cast<std::size_t>(link_info + 8)]);
  const std::uint32_t local_base_offset = *u32_at(b, link_info + 16);
  const std::uint32_t network_offset = *u32_at(b, link_info + 20);
  const std::uint32_t suffix_offset = *u32_at(b, link_info + 24);

  // The suffix offset is relative to LinkInfo; an offset out of range or a missing terminator
  // leaves the suffix empty rather than failing.
  const std::optional<std::string_view> suffix_bytes = zstring_at(b, link_info + suffix_offset);
  const std::string suffix = suffix_bytes && !suffix_bytes->empty() ? decode(*suffix_bytes) : std::string();

  // When both blocks are flagged, the network share wins over the local path.
  if ((info_flags & kCommonNetworkRelativeLinkAndPathSuffix) && network_offset != 0) {
    const std::uint64_t network = link_info + network_offset;
    // The share name's offset lies 8 bytes into the network block and is relative to that block;
    // if either read fails there is no target.
    const std::optional<std::uint32_t> net_name_offset = u32_at(b, network + 8);
    if (!net_name_offset) return std::nullopt;
    const std::optional<std::string_view> net_name = zstring_at(b, network + *net_name_offset);
    if (!net_name) return std::nullopt;
    // Decoded before trimming: in a double-byte code page 0x5C can be the
    // second byte of a character.
    std::string share = decode(*net_name);
    if (suffix.empty()) return share;
    // Trailing backslashes are trimmed so that exactly one joins share and suffix: "\\srv\pub\"
    // with suffix "docs" gives "\\srv\pub\docs".
    share.erase(share.find_last_not_of('\\') + 1);
    share += '\\';
    share += suffix;
    return share;
  }
  if ((info_flags & kVolumeIdAndLocalBasePath) && local_base_offset != 0) {
    const std::optional<std::string_view> base = zstring_at(b, link_info + local_base_offset);
    if (!base) return std::nullopt;
    // The local base path is joined to the suffix with no separator added.
    return decode(*base) + suffix;
  }
  // Flags are set but neither block is usable, so the raw scan is used.
  return scan_for_unc(b);
}

bool add_network_location(std::vector<DriveItem>& list, std::string target, std::string_view entry_name) {
  // Rejects "C:", a single byte or an empty target, but keeps any target that starts with a double
  // backslash.
  if (target.size() <= 2 && !target.starts_with("\\\\")) return false;
  for (const DriveItem& item : list) {
    // The list may already hold mapped drives, so a shortcut to the same path is dropped and the
    // first entry wins.
    if (equal_ignoring_ascii_case(item.path, target)) return false;
  }
  list.push_back({std::move(target), network_location_label(entry_name)});
  return true;
}

}  // namespace virtak
