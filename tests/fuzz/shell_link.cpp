// The shortcut (.lnk) reader of the Network Shortcuts folder, with the
// system's code page standing in as Latin-1: any bytes are safe to read,
// and a target found is a location of its own.
#include <vector>

#include "base/unicode.h"
#include "core/drives.h"
#include "fuzz_support.h"

namespace virtak::fuzz {

void one_input(std::string_view bytes) {
  const AnsiDecoder latin1 = [](std::string_view b) {
    std::string out;
    for (unsigned char c : b) append_utf8(out, c);
    return out;
  };
  const std::optional<std::string> target = shell_link_target(bytes, latin1);
  if (!target) return;
  check(is_valid_utf8(*target), "a target is decoded text");
  std::vector<DriveItem> locations;
  add_network_location(locations, *target, "share.lnk");
}

}  // namespace virtak::fuzz
