/*
 * Checks the drive and network-location helpers using plain values and shell-link bytes built by
 * the test support builder, so no real drive or shortcut file is needed. The shell-link tests give
 * shell_link_target a test decoder, fake_ansi, whose one double-byte pair ends in a backslash
 * byte. That pair shows that decoding happens before any backslash handling. The last tests cut,
 * overwrite and randomly damage built links. They only require that the parser returns nothing or
 * valid UTF-8, and the sanitizers catch any out-of-range read.
 */
#include "core/drives.h"

#include <gtest/gtest.h>

#include <random>

#include "base/unicode.h"
#include "support/shell_link_builder.h"

namespace virtak {
namespace {

using namespace std::string_literals;

using Roots = std::vector<std::string>;

// Each set bit i from first through last, inclusive, becomes the root of letter 'A' + i. In the
// third case bit 26 lies past last and is dropped, and first greater than last gives nothing. With
// first -8 and last 40, only bit 31 exists, and 'A' + 31 is the backquote.
TEST(LogicalDrives, SetBitsInRangeBecomeRoots) {
  struct Case {
    std::uint32_t mask;
    int first, last;
    Roots roots;
  } cases[] = {
      {0, 0, 25, {}},
      {0b101, 0, 25, {"A:\\", "C:\\"}},
      {(1u << 2) | (1u << 25) | (1u << 26), 0, 25, {"C:\\", "Z:\\"}},
      {0b1111, 2, 25, {"C:\\", "D:\\"}},
      {0b1111, 3, 2, {}},
      {1u << 31, -8, 40, {"`:\\"}},  // bit numbers outside 0..31 are skipped
  };
  for (const Case& c : cases) EXPECT_EQ(logical_drives(c.mask, c.first, c.last), c.roots) << c.mask;
}

// An empty volume label falls back to a fixed local-disk text, and the letter is accepted with or
// without its backslash. Network labels drop the two leading backslashes. Location labels strip
// every trailing lowercase .lnk, while an uppercase suffix stays.
TEST(DriveLabels, VolumeNetworkAndShortcutForms) {
  EXPECT_EQ(local_drive_label("Windows", "C:\\"), "Windows (C:)");
  EXPECT_EQ(local_drive_label("", "D:\\"), "로컬 디스크 (D:)");
  EXPECT_EQ(local_drive_label("", "D:"), "로컬 디스크 (D:)");
  EXPECT_EQ(network_drive_label("\\\\fileserver\\share", "Z:\\"), "fileserver\\share (Z:)");
  EXPECT_EQ(network_drive_label("", "Z:\\"), "네트워크 드라이브 (Z:)");
  EXPECT_EQ(network_location_label("Team share.lnk"), "Team share");
  EXPECT_EQ(network_location_label("old.lnk.lnk"), "old");
  EXPECT_EQ(network_location_label("Projects"), "Projects");
  EXPECT_EQ(network_location_label("Upper.LNK"), "Upper.LNK");
}

TEST(PathLastComponent, LastNormalComponentOrWholePath) {
  struct Case {
    const char* path;
    const char* name;
  } cases[] = {
      {"C:\\Users\\kim\\Documents", "Documents"},
      {"C:\\Users\\kim\\Documents\\", "Documents"},
      {"C:/Users/kim//사진/", "사진"},
      {"\\\\nas\\share\\photos", "photos"},
      {"\\\\nas\\share", "\\\\nas\\share"},
      {"\\\\nas\\share\\", "\\\\nas\\share\\"},
      {"C:\\Users\\..", "C:\\Users\\.."},
      {"C:\\Users\\.", "Users"},
      {"..", ".."},
      {"C:\\", "C:\\"},
      {"C:notes", "notes"},
      {"\\\\?\\C:\\Windows", "Windows"},
      {"\\\\?\\UNC\\nas\\share", "\\\\?\\UNC\\nas\\share"},
      {"\\\\?\\UNC\\nas\\share\\2024", "2024"},
      {"\\\\.\\COM1", "\\\\.\\COM1"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(path_last_component(c.path), c.name) << c.path;
}

// Each call appends at most one item, labelled from the given file name. A target already in the
// list under another ASCII case is refused, "C:" and the empty string fail, and a bare double
// backslash passes. Four of the eight targets are added, so the list grows from 2 to 6 and the
// first addition sits at index 2.
TEST(NetworkLocationList, RejectsShortTargetsAndAsciiCaseDuplicates) {
  std::vector<DriveItem> list{{"Z:\\", "fileserver\\share (Z:)"}, {"\\\\nas\\projects\\2024", "Projects"}};
  struct Case {
    std::string target;
    bool added;
  } cases[] = {
      {"z:\\", false},      {"\\\\NAS\\Projects\\2024", false},
      {"C:", false},        {"", false},
      {"C:\\", true},       {"\\\\", true},
      {"\\\\nas\\É", true}, {"\\\\nas\\é", true},  // only A to Z fold
  };
  for (const Case& c : cases) EXPECT_EQ(add_network_location(list, c.target, "Team share.lnk"), c.added) << c.target;
  ASSERT_EQ(list.size(), 6u);
  EXPECT_EQ(list[2], (DriveItem{"C:\\", "Team share"}));
}

// ---- Shell Link fixtures ----

using Link = test::ShellLink;
using Built = test::BuiltShellLink;
using test::put_u32;

Built build(const Link& l) { return test::build_shell_link(l); }

// Latin-1, except that 0x95 0x5C is one double-byte character whose second
// byte is a backslash (as in Shift-JIS).
std::string fake_ansi(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The i + 1 bound sends a final lone 0x95 to the Latin-1 branch as one character instead of
    // reading past the end.
    if (bytes[i] == '\x95' && i + 1 < bytes.size() && bytes[i + 1] == '\\') {
      out += "表";
      ++i;
    } else {
      // Every other byte becomes the code point of equal value, so 0xE9 becomes é.
      append_utf8(out, static_cast<unsigned char>(bytes[i]));
    }
  }
  return out;
}

// Every shell-link test parses through this, so all ANSI fields are decoded by fake_ansi.
std::optional<std::string> target_of(std::string_view bytes) { return shell_link_target(bytes, fake_ansi); }

// With a share, the target is the share, a backslash and the suffix, with trailing share
// backslashes trimmed first. An empty suffix leaves the share untouched, and a share outranks a
// local base. The text scan runs only when the link has neither part, and a header size of 77
// gives nothing even though the trailer holds a scannable path.
TEST(ShellLinkTarget, LinkInfoForms) {
  // The s literal keeps the embedded zero byte, so the scanned path is terminated.
  const std::string unc_text = "\\\\other\\place\0"s;
  struct Case {
    const char* name;
    Link link;
    std::optional<std::string> target;
  } cases[] = {
      {"share and suffix", {.share = "\\\\nas\\projects", .suffix = "2024"}, "\\\\nas\\projects\\2024"},
      {"empty suffix keeps share", {.share = "\\\\nas\\projects\\"}, "\\\\nas\\projects\\"},
      {"trailing backslashes", {.share = "\\\\nas\\projects\\\\", .suffix = "2024"}, "\\\\nas\\projects\\2024"},
      {"after an IDList", {.id_list = 40, .share = "\\\\nas\\p", .suffix = "x"}, "\\\\nas\\p\\x"},
      {"empty IDList", {.id_list = 0, .share = "\\\\nas\\p", .suffix = "x"}, "\\\\nas\\p\\x"},
      {"local base and suffix", {.base = "C:\\Data\\", .suffix = "2024"}, "C:\\Data\\2024"},
      {"local base alone", {.base = "D:\\"}, "D:\\"},
      {"network wins over local", {.share = "\\\\nas\\p", .base = "C:\\x"}, "\\\\nas\\p"},
      {"ANSI decoded", {.share = "\\\\nas\\caf\xE9", .suffix = "r\xE9sum\xE9"}, "\\\\nas\\café\\résumé"},
      {"decoded before trimming", {.share = "\\\\nas\\\x95\\", .suffix = "x"}, "\\\\nas\\表\\x"},
      {"no parts: scan", {.trailer = unc_text}, "\\\\other\\place"},
      {"header size 77", {.header_size = 77, .share = "\\\\nas\\p", .trailer = unc_text}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(target_of(build(c.link).bytes), c.target) << c.name;
}

// When a LinkInfo offset points outside the file, the result is nothing and the trailer's UNC text
// is not scanned, except in two cases. An unreadable suffix is treated as empty, and a zero
// network offset falls back to the base.
TEST(ShellLinkTarget, UnreadableFieldsGiveNoTargetWithoutScanning) {
  const std::string unc_text = "\\\\other\\place\0"s;
  const Built net = build({.share = "\\\\nas\\p", .suffix = "s", .trailer = unc_text});
  const Built local = build({.base = "C:\\x", .suffix = "s", .trailer = unc_text});
  const auto with = [](const Built& b, std::size_t pos, std::uint32_t v) {
    std::string bytes = b.bytes;
    put_u32(bytes, pos, v);
    return bytes;
  };
  const std::uint32_t size = static_cast<std::uint32_t>(net.bytes.size());
  EXPECT_EQ(target_of(with(net, net.link_info + 20, size)), std::nullopt);  // network part outside
  // The network part then starts 10 bytes before the end, short of the 12 bytes needed to read the
  // 4-byte name offset at +8.
  EXPECT_EQ(target_of(with(net, net.link_info + 20, size - 10 - static_cast<std::uint32_t>(net.link_info))),
            std::nullopt);                                                     // NetNameOffset cut off by the end
  EXPECT_EQ(target_of(with(net, net.network + 8, 0xFFFFFFF0)), std::nullopt);  // share outside
  EXPECT_EQ(target_of(with(local, local.link_info + 16, 0xFFFFFFFF)), std::nullopt);  // base outside
  // A share with no zero byte after it up to the end of the file.
  Built unterminated = net;
  unterminated.bytes += "abc";
  // The share offset now points at the old end of the file, where the appended abc has no zero
  // byte after it.
  EXPECT_EQ(target_of(with(unterminated, net.network + 8, size - static_cast<std::uint32_t>(net.network))),
            std::nullopt);
  // An unreadable suffix is empty; the share then stands as it is.
  EXPECT_EQ(target_of(with(net, net.link_info + 24, 0xFFFFFFFF)), "\\\\nas\\p");
  // Network flag with offset 0 falls to the local base path.
  Built both = build({.share = "\\\\nas\\p", .base = "C:\\x"});
  EXPECT_EQ(target_of(with(both, both.link_info + 20, 0)), "C:\\x");
}

// A file under 24 bytes gives nothing. At 24 bytes with no flags set, the UNC text after the first
// four bytes is found by scanning.
TEST(ShellLinkTarget, HeaderChecks) {
  const std::string unc = "\\\\nas\\share\0"s;
  std::string small = "\x4C\0\0\0"s + unc;
  small.resize(23, '\0');
  EXPECT_EQ(target_of(small), std::nullopt);
  small += '\0';
  EXPECT_EQ(target_of(small), "\\\\nas\\share");  // 24 bytes, no LinkInfo: scanned

  // IDList flagged in a file too short to hold its size.
  std::string no_id_size(77, '\0');
  no_id_size[0] = '\x4C';
  no_id_size.replace(30, unc.size(), unc);
  EXPECT_EQ(target_of(no_id_size), "\\\\nas\\share");
  // Byte 20 holds the flags. Bit 0 announces an IDList whose 2-byte size sits at offset 76, past
  // the end of this 77-byte file, so parsing stops without a scan.
  no_id_size[20] = '\x01';
  EXPECT_EQ(target_of(no_id_size), std::nullopt);
  no_id_size += '\0';  // 78 bytes: the size is readable, there is no LinkInfo, so scan
  EXPECT_EQ(target_of(no_id_size), "\\\\nas\\share");

  // LinkInfo announced but cut short of its offsets: no scan.
  Built cut = build({.share = "\\\\nas\\p"});
  // Cutting at link_info + 27 leaves the 4-byte field at link_info + 24 one byte short.
  cut.bytes.resize(cut.link_info + 27);
  cut.bytes.replace(30, unc.size(), unc);
  EXPECT_EQ(target_of(cut.bytes), std::nullopt);
}

// The scan starts at the first double backslash, stops at a zero byte, newline or control byte,
// and decodes as UTF-8 with U+FFFD for bad bytes. It gives nothing when no terminator follows,
// when only one backslash leads, or when the decoded text is too short. Three bytes are refused,
// yet three raw bytes that decode to five are kept.
TEST(ShellLinkTarget, FallbackScan) {
  const auto scanned = [](std::string text) {
    Link l{.has_link_info = false};
    l.trailer = std::move(text);
    return target_of(build(l).bytes);
  };
  struct Case {
    std::string text;
    std::optional<std::string> target;
  } cases[] = {
      {"x\\\\srv\\a b\0\\\\later\0"s, "\\\\srv\\a b"},
      {"\\\\srv\\자료\n", "\\\\srv\\자료"},  // UTF-8, not the ANSI code page
      {"\\\\nas\\\xFF\xE3\x81"
       "x\x01",
       "\\\\nas\\\uFFFD\uFFFDx"},
      {"\\\\a\0"s, std::nullopt},      // three bytes
      {"\\\\\xFF\x1F", "\\\\\uFFFD"},  // three bytes, five once decoded
      {"\\\\nas\\to-the-end", std::nullopt},
      {"\\nas\\single", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(scanned(c.text), c.target) << c.text;
}

// Truncations, huge offsets and random damage never read outside the bytes
// (the sanitizers watch this) and give either nothing or a UTF-8 text.
void expect_safe(std::string_view bytes) {
  std::optional<std::string> t = target_of(bytes);
  if (t) EXPECT_TRUE(is_valid_utf8(*t));
}

// The four seeds are a network link, a local base after an IDList, a link with both parts and a
// trailer, and a link without LinkInfo.
std::vector<Built> hostile_seeds() {
  return {build({.share = "\\\\nas\\projects", .suffix = "2024"}),
          build({.id_list = 12, .base = "C:\\Data", .suffix = "x"}),
          build({.share = "\\\\n", .base = "C:\\", .trailer = "\\\\tail\\z"}),
          build({.has_link_info = false, .trailer = "\\\\srv\\share\x01"})};
}

// Every prefix from zero bytes up to the full length is parsed. Then each offset field is set to
// values near 2^32 and 2^31, which would wrap a naive addition.
TEST(ShellLinkTarget, TruncationsAndExtremeOffsets) {
  for (const Built& seed : hostile_seeds()) {
    for (std::size_t n = 0; n <= seed.bytes.size(); ++n) expect_safe(std::string_view(seed.bytes).substr(0, n));
    // A seed without LinkInfo has no offset fields to overwrite.
    if (seed.link_info == 0) continue;
    for (std::size_t field : {seed.link_info + 16, seed.link_info + 20, seed.link_info + 24, seed.network + 8}) {
      if (field < seed.link_info + 16) continue;  // no network part
      for (std::uint32_t v : {0xFFFFFFFFu, 0xFFFFFFFCu, 0xFFFFFFF7u, 0x80000000u, 0x7FFFFFFFu}) {
        std::string bytes = seed.bytes;
        put_u32(bytes, field, v);
        expect_safe(bytes);
      }
    }
    std::string big_id_list = seed.bytes;
    // Setting the IDList flag and a size of 0xFFFF at offset 76 makes the IDList claim more bytes
    // than any seed holds.
    big_id_list[20] = static_cast<char>(big_id_list[20] | 0x01);
    big_id_list.replace(76, 2, "\xFF\xFF");
    expect_safe(big_id_list);
  }
}

TEST(ShellLinkTarget, RandomDamage) {
  const std::vector<Built> seeds = hostile_seeds();
  std::mt19937 rng(20240611);
  for (int round = 0; round < 4000; ++round) {
    std::string bytes = seeds[round % seeds.size()].bytes;
    // Across 4000 rounds the seeds are used in turn, and each round makes one to six edits.
    const int edits = 1 + static_cast<int>(rng() % 6);
    for (int e = 0; e < edits; ++e) {
      const std::size_t pos = rng() % bytes.size();
      switch (rng() % 4) {
        case 0:
          bytes[pos] = static_cast<char>(rng());
          break;
        case 1:
          bytes[pos] = '\xFF';
          break;
        case 2:
          bytes[pos] = '\0';
          break;
        default:
          // Truncation keeps at least one byte, so the next rng() % bytes.size() never divides by
          // zero.
          bytes.resize(std::max<std::size_t>(1, pos));
          break;
      }
    }
    expect_safe(bytes);
  }
}

}  // namespace
}  // namespace virtak
