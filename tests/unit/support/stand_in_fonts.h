#pragma once
// The Windows fonts the program reads, for tests that bake real glyphs: the
// machine's own where it has them (Windows, and the test Wine prefixes,
// which hold the stand-ins under the Windows names), else Debian's
// stand-ins (fonts-dejavu, fonts-nanum).
#include <optional>
#include <string>
#include <vector>

#include "ui/common/fonts.h"

namespace virtak::test {

// The bytes of the font the program reads as `name` ("malgun.ttf").
std::optional<std::string> stand_in_font(const std::string& name);

// A fonts folder "F" holding the stand-ins, less the files in `gone`.
FontFileReader stand_in_fonts_folder(std::vector<std::string> gone = {});

// Whether this machine has the fonts for such tests.
bool have_stand_in_fonts();

}  // namespace virtak::test
