#include "support/stand_in_fonts.h"

#include <algorithm>
#include <map>

#include "base/platform.h"

namespace virtak::test {
namespace {

std::optional<std::string> read_bytes(const std::string& path) {
  FileRead r = read_file(path);
  if (r.status != ReadStatus::Ok) return std::nullopt;
  return std::move(r.data);
}

}  // namespace

std::optional<std::string> stand_in_font(const std::string& name) {
  static const std::map<std::string, std::string> stand_ins = {
      {"segoeui.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
      {"seguisb.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
      {"malgun.ttf", "/usr/share/fonts/truetype/nanum/NanumGothic.ttf"},
      {"malgunbd.ttf", "/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf"},
      {"seguisym.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
  };
  if (auto bytes = read_bytes(join_path(fonts_folder(), name))) return bytes;
  auto it = stand_ins.find(name);
  return it == stand_ins.end() ? std::nullopt : read_bytes(it->second);
}

FontFileReader stand_in_fonts_folder(std::vector<std::string> gone) {
  return [gone](const std::string& path) -> std::optional<std::string> {
    for (const char* name : {"segoeui.ttf", "seguisb.ttf", "malgun.ttf", "malgunbd.ttf", "seguisym.ttf"}) {
      if (path == join_path("F", name) && std::find(gone.begin(), gone.end(), name) == gone.end()) {
        return stand_in_font(name);
      }
    }
    return std::nullopt;
  };
}

bool have_stand_in_fonts() {
  return stand_in_font("malgun.ttf").has_value() && stand_in_font("seguisb.ttf").has_value();
}

}  // namespace virtak::test
