#include "ui/common/fonts.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "base/platform.h"

namespace virtak {
namespace {

struct FontSource {
  std::string_view name;
  std::vector<std::string_view> candidates;
  enum { Regular, Semibold, Registered } list;
};

// In load order.
const FontSource kSources[] = {
    {"segoe", {"segoeui.ttf"}, FontSource::Regular},
    {"malgun", {"malgun.ttf"}, FontSource::Regular},
    {"segoe_sb", {"seguisb.ttf", "segoeuib.ttf", "segoeui.ttf"}, FontSource::Semibold},
    {"malgun_bd", {"malgunbd.ttf", "malgun.ttf"}, FontSource::Semibold},
    {"symbol", {"seguisym.ttf"}, FontSource::Registered},
};

// Blocks whose symbols the texts use or that file names commonly hold:
// Latin with accents, punctuation (… “ ” —), currency signs (₩ €), arrows,
// a few operators (− ≠ ≥), shapes (▲ ▼ ▸ ▾), CJK punctuation, compatibility
// jamo (the initial-consonant keys), full-width forms (＋ － ￥ ￦) and the
// replacement character.
constexpr ImWchar kSymbolRanges[] = {
    0x0020, 0x007E, 0x00A0, 0x017F, 0x2010, 0x205E, 0x20A0, 0x20C0, 0x2190, 0x2199,
    0x2212, 0x2212, 0x2260, 0x2260, 0x2264, 0x2265, 0x25A0, 0x25FF, 0x3000, 0x303F,
    0x3131, 0x318E, 0xFF01, 0xFF5E, 0xFFE0, 0xFFE6, 0xFFFD, 0xFFFD, 0,
};

constexpr ImWchar kHangulSyllables[] = {0xAC00, 0xD7A3, 0};

// Every syllable and other letter of the program's own texts beyond the
// blocks above.
constexpr const char* kInterfaceText =
    "π元"
    "가각간감값강개거걸검것게격결경계고곳공과관구국권그근글금급기길깃깊까꽃뀐끝나남납났내너널넘넣네넥넷년누눌뉴느는늘능"
    "니닉님"
    "닙다닥단닫달답당대더데도돌동되된됨됩두둘뒤드든들등디따라랑래랜램량러런럼레려력령로록롬료루류르른를름릅리린릴림링마"
    "막만말"
    "맛맵먼메멕며면명몇모목못문미민및바밖반받발방배백버번범법베변별보복본볼분불붙브블비빌빠사산삼상새색샷서선설성세션소"
    "송수스"
    "습시식신실싱쓰아악안않알암았액양얕어억언얼업없었에엔여역연열영예오온올와왔외요용우운울움워원월웨웹위유율융으은을음"
    "응의이"
    "인일임입있자작잠장재저적전점접정제젝젠져조종좋주준중증지직진질집쪽창찾처천청체쳐초총최추축출취치카캐캡커컬코콘콩크"
    "큰키타"
    "탁탐태택터털테템토톡톨톱통투트티팁팅파판패페편포폴표프픈피핀필하한할합항해했행현형호홍화확환활회효후휴흐";

// ImGui's own font holds only Latin.
constexpr ImWchar kToolkitRanges[] = {0x0020, 0x007E, 0x00A0, 0x00FF, 0};

ImVector<ImWchar> build_ranges(bool every_syllable) {
  ImFontGlyphRangesBuilder builder;
  builder.AddRanges(kSymbolRanges);
  builder.AddText(kInterfaceText);
  if (every_syllable) builder.AddRanges(kHangulSyllables);
  ImVector<ImWchar> out;
  builder.BuildRanges(&out);
  return out;
}

FontSet g_ui_fonts;

}  // namespace

const ImWchar* glyph_ranges(GlyphSet set) {
  static const ImVector<ImWchar> interface_ranges = build_ranges(false);
  static const ImVector<ImWchar> every_ranges = build_ranges(true);
  return (set == GlyphSet::Everything ? every_ranges : interface_ranges).Data;
}

std::string fonts_folder(const EnvLookup& env) {
  std::string windows = env("windir").value_or("C:\\Windows");
  return join_path(windows, "Fonts");
}

const LoadedFont* SystemFonts::find(std::string_view name) const {
  for (const LoadedFont& f : fonts) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

SystemFonts load_system_fonts(const std::string& folder, const FontFileReader& read) {
  SystemFonts out;
  for (const FontSource& source : kSources) {
    for (std::string_view file : source.candidates) {
      std::optional<std::string> bytes = read(join_path(folder, file));
      if (!bytes) continue;
      LoadedFont font{std::string(source.name), std::string(file),
                      std::make_shared<const std::string>(std::move(*bytes))};
      // A later font of the same name replaces the earlier one.
      std::erase_if(out.fonts, [&](const LoadedFont& f) { return f.name == font.name; });
      out.fonts.push_back(std::move(font));
      if (source.list == FontSource::Regular) out.regular.emplace_back(source.name);
      if (source.list == FontSource::Semibold) out.semibold.emplace_back(source.name);
      break;
    }
  }
  return out;
}

std::vector<std::string> proportional_family(const SystemFonts& fonts) {
  std::vector<std::string> family = fonts.regular;
  family.emplace_back(kToolkitFont);
  if (fonts.find("symbol")) family.emplace_back("symbol");
  return family;
}

std::vector<std::string> semibold_family(const SystemFonts& fonts) {
  std::vector<std::string> family = fonts.semibold;
  for (std::string& name : proportional_family(fonts)) family.push_back(std::move(name));
  return family;
}

ImFont* FontSet::get(float size, bool semibold) const {
  const Baked* best = nullptr;
  auto better = [&](const Baked& b) {
    if (best == nullptr) return true;
    if (b.spec.semibold != best->spec.semibold) return b.spec.semibold == semibold;
    float d = std::fabs(b.spec.size - size), best_d = std::fabs(best->spec.size - size);
    if (d != best_d) return d < best_d;
    return b.spec.size > best->spec.size;
  };
  for (const Baked& b : baked_) {
    if (better(b)) best = &b;
  }
  return best ? best->font : nullptr;
}

FontSet add_fonts(ImFontAtlas& atlas, const SystemFonts& fonts, float scale, std::span<const FontSizeSpec> sizes) {
  atlas.Clear();
  // The Win32 backend uses the system's cursors; the atlas needs no pictures of them.
  atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight | ImFontAtlasFlags_NoMouseCursors;
  const std::vector<std::string> regular = proportional_family(fonts);
  const std::vector<std::string> semibold = semibold_family(fonts);
  std::vector<FontSet::Baked> baked;
  for (const FontSizeSpec& spec : sizes) {
    const float pixels = spec.size * scale;
    ImFont* font = nullptr;
    for (const std::string& name : spec.semibold ? semibold : regular) {
      ImFontConfig cfg;
      cfg.OversampleH = cfg.OversampleV = 1;
      cfg.PixelSnapH = true;
      // Owned by the atlas, so it takes the pointer instead of copying the
      // file for every size; ownership is given back below.
      cfg.FontDataOwnedByAtlas = true;
      cfg.MergeMode = font != nullptr;
      cfg.SizePixels = pixels;
      // Else a merged ImGui font would lend its own pixel-art "…" (U+0085).
      cfg.EllipsisChar = 0x2026;
      std::snprintf(cfg.Name, sizeof(cfg.Name), "%s %g%s", name.c_str(), static_cast<double>(spec.size),
                    spec.semibold ? " sb" : "");
      ImFont* added = nullptr;
      if (name == kToolkitFont) {
        cfg.GlyphRanges = kToolkitRanges;
        added = atlas.AddFontDefault(&cfg);
      } else if (const LoadedFont* f = fonts.find(name)) {
        added = atlas.AddFontFromMemoryTTF(const_cast<char*>(f->bytes->data()), static_cast<int>(f->bytes->size()),
                                           pixels, &cfg, glyph_ranges(spec.glyphs));
        atlas.ConfigData.back().FontDataOwnedByAtlas = false;  // the bytes are shared and ours
      }
      if (font == nullptr) font = added;
    }
    baked.push_back({spec, font});
  }
  return FontSet(std::move(baked), scale);
}

void install_ui_fonts(FontSet set) { g_ui_fonts = std::move(set); }
ImFont* ui_font(float size, bool semibold) { return g_ui_fonts.get(size, semibold); }
float ui_pixels(float size) { return g_ui_fonts.pixels(size); }

}  // namespace virtak
