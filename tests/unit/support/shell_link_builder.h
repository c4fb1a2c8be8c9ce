#pragma once
// Shell Link (.lnk) bytes for tests of the shortcut reader: a header, an
// optional IDList and a LinkInfo with a network share and/or a local base
// path, then the common path suffix.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace virtak::test {

// Writes `v` little-endian at `pos`, growing `b` when needed.
void put_u32(std::string& b, std::size_t pos, std::uint32_t v);

struct ShellLink {
  std::uint32_t header_size = 76;
  bool has_link_info = true;
  std::optional<std::uint16_t> id_list;  // IDListSize when present
  std::optional<std::string> share;      // CommonNetworkRelativeLink net name
  std::optional<std::string> base;       // local base path
  std::string suffix;
  std::string trailer;  // bytes after LinkInfo
};

struct BuiltShellLink {
  std::string bytes;
  std::size_t link_info = 0;
  std::size_t network = 0;  // CommonNetworkRelativeLink, 0 when absent
};

BuiltShellLink build_shell_link(const ShellLink& link);

}  // namespace virtak::test
