/*
 * Writes Shell Link bytes field by field. The 76-byte zeroed header holds header_size in its first
 * four bytes and flags at byte 20 for an IDList and LinkInfo. The IDList follows, filled with 0x11
 * bytes. LinkInfo's fields are then written as offsets from its own start, and the trailer comes
 * last. The returned offsets of LinkInfo and of its network part let tests alter fields in place.
 */
#include "support/shell_link_builder.h"

namespace virtak::test {

void put_u32(std::string& b, std::size_t pos, std::uint32_t v) {
  if (b.size() < pos + 4) b.resize(pos + 4, '\0');
  for (int i = 0; i < 4; ++i) b[pos + i] = static_cast<char>(v >> (8 * i));
}

BuiltShellLink build_shell_link(const ShellLink& l) {
  BuiltShellLink out;
  std::string& b = out.bytes;
  b.assign(76, '\0');
  put_u32(b, 0, l.header_size);
  b[20] = static_cast<char>((l.id_list ? 0x01 : 0) | (l.has_link_info ? 0x02 : 0) | 0x80);
  if (l.id_list) {
    b += static_cast<char>(*l.id_list & 0xFF);
    b += static_cast<char>(*l.id_list >> 8);
    b.append(*l.id_list, '\x11');
  }
  if (l.has_link_info) {
    const std::size_t li = out.link_info = b.size();
    b.resize(li + 28, '\0');
    put_u32(b, li + 4, 28);
    b[li + 8] = static_cast<char>((l.base ? 0x01 : 0) | (l.share ? 0x02 : 0));
    if (l.base) {
      put_u32(b, li + 16, static_cast<std::uint32_t>(b.size() - li));
      b += *l.base + '\0';
    }
    if (l.share) {
      const std::size_t n = out.network = b.size();
      put_u32(b, li + 20, static_cast<std::uint32_t>(n - li));
      put_u32(b, n, 20 + static_cast<std::uint32_t>(l.share->size()) + 1);
      put_u32(b, n + 8, 20);
      b.resize(n + 20, '\0');
      b += *l.share + '\0';
    }
    put_u32(b, li + 24, static_cast<std::uint32_t>(b.size() - li));
    b += l.suffix + '\0';
    // LinkInfoSize is written last, once the suffix has fixed where LinkInfo ends.
    put_u32(b, li, static_cast<std::uint32_t>(b.size() - li));
  }
  b += l.trailer;
  return out;
}

}  // namespace virtak::test
