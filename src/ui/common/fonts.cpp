/*
 * Reads the system font files into named, shared byte buffers and orders them into fallback
 * families. It also keeps the process's glyph atlases, one per display scale, in the global g_ui.
 * use_ui_fonts picks or bakes the atlas for a scale and installs its fonts into ImGui's IO.
 * prepare_glyphs, take_ui_font_changes and rebuild_ui_fonts_if_due act on the atlas installed
 * last. drop_ui_fonts gives ImGui back the atlas it started with and clears g_ui.
 */
#include "ui/common/fonts.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/platform.h"
#include "base/unicode.h"
#include "ui/common/glyph_atlas.h"

namespace virtak {
namespace {

// One font name and the files tried for it in order; `list` chooses the family list the name
// joins, and Registered joins neither list but still lands in the loaded fonts.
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

}  // namespace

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

// With every file read this gives segoe, malgun, ImGui's built-in font, then symbol, which is
// added only when its file was read.
std::vector<std::string> proportional_family(const SystemFonts& fonts) {
  std::vector<std::string> family = fonts.regular;
  family.emplace_back(kToolkitFont);
  if (fonts.find("symbol")) family.emplace_back("symbol");
  return family;
}

// Semibold names come first, then the whole proportional list, so glyphs that no semibold file has
// come from the regular files.
std::vector<std::string> semibold_family(const SystemFonts& fonts) {
  std::vector<std::string> family = fonts.semibold;
  for (std::string& name : proportional_family(fonts)) family.push_back(std::move(name));
  return family;
}

// Weight outranks distance: any entry of the wanted weight beats every entry of the other weight,
// so the other weight serves only when none of the wanted one is baked. Asking for 15 regular
// among 14 and 16 regular gives 16, the larger on a tie. Null when nothing is baked.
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

// ---- the fonts of this process's window ----

namespace {

// The atlases of the scales the window has shown, the one in use last.
struct UiFonts {
  std::vector<std::unique_ptr<GlyphAtlas>> atlases;
  const FontSizeSpec* sizes = nullptr;  // the table they were made for
  ImFontAtlas* imgui_own = nullptr;     // the context's atlas, given back at the end
  FontSet set;
};

UiFonts g_ui;

constexpr std::size_t kKeptAtlases = 4;

GlyphAtlas* current_atlas() { return g_ui.atlases.empty() ? nullptr : g_ui.atlases.back().get(); }

// Installs `atlas`'s fonts; the default font keeps its size and weight.
// Its texture is made whole next, so no change of it is pending any more.
void install(GlyphAtlas& atlas) {
  atlas.take_changed();
  ImGuiIO& io = ImGui::GetIO();
  std::optional<FontSizeSpec> default_spec;
  // The old ImFont pointers belong to the previous atlas, so the default's size and weight are
  // found first and then looked up again in the new set.
  for (const FontSet::Baked& b : g_ui.set.baked()) {
    if (b.font == io.FontDefault && io.FontDefault != nullptr) default_spec = b.spec;
  }
  // Recorded only once, so later installs never take one of our atlases for ImGui's own.
  if (g_ui.imgui_own == nullptr) g_ui.imgui_own = io.Fonts;
  io.Fonts = &atlas.imgui();
  g_ui.set = atlas.fonts();
  io.FontDefault = default_spec ? g_ui.set.get(default_spec->size, default_spec->semibold) : nullptr;
}

}  // namespace

bool use_ui_fonts(const SystemFonts& fonts, std::span<const FontSizeSpec> sizes, float scale,
                  const TextureLimits& limits) {
  // Atlases are baked for one size table, and tables are compared by pointer: a table at another
  // address drops every kept atlas, even when its entries are equal.
  if (g_ui.sizes != sizes.data()) {
    drop_ui_fonts();
    g_ui.sizes = sizes.data();
  }
  GlyphAtlas* current = current_atlas();
  if (current != nullptr && current->scale() == scale) return false;
  auto seen = std::find_if(g_ui.atlases.begin(), g_ui.atlases.end(),
                           [&](const std::unique_ptr<GlyphAtlas>& a) { return a->scale() == scale; });
  std::unique_ptr<GlyphAtlas> atlas;
  if (seen != g_ui.atlases.end()) {
    atlas = std::move(*seen);
    g_ui.atlases.erase(seen);
  } else {
    atlas = std::make_unique<GlyphAtlas>(fonts, sizes, scale, limits);
  }
  install(*atlas);
  g_ui.atlases.push_back(std::move(atlas));
  // The least recently used go; ImGui no longer points into them.
  if (g_ui.atlases.size() > kKeptAtlases) g_ui.atlases.erase(g_ui.atlases.begin());
  return true;
}

void prepare_glyphs(ImFont* font, std::string_view text) {
  if (GlyphAtlas* atlas = current_atlas()) atlas->add_glyphs(font, text);
}

void prepare_glyphs(std::string_view text) { prepare_glyphs(ImGui::GetFont(), text); }

void prepare_field_glyphs(ImFont* font, std::string_view text, std::string_view hint) {
  std::string shown(text);
  shown += hint;
  for (ImWchar c : ImGui::GetIO().InputQueueCharacters) append_utf8(shown, c);
  prepare_glyphs(font, shown);
}

std::optional<PixelRect> take_ui_font_changes() {
  GlyphAtlas* atlas = current_atlas();
  return atlas != nullptr ? atlas->take_changed() : std::nullopt;
}

// A rebuild replaces the atlas's ImFonts, so install repoints io.Fonts, the font set and
// io.FontDefault.
bool rebuild_ui_fonts_if_due() {
  GlyphAtlas* atlas = current_atlas();
  if (atlas == nullptr || !atlas->rebuild_due()) return false;
  atlas->rebuild();
  install(*atlas);
  return true;
}

void drop_ui_fonts() {
  // Only when one of our atlases was installed, since ImGui::GetIO needs a current context.
  if (g_ui.imgui_own != nullptr && ImGui::GetCurrentContext() != nullptr) {
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts = g_ui.imgui_own;
    io.FontDefault = nullptr;
  }
  g_ui = UiFonts{};
}

void install_ui_fonts(FontSet set) { g_ui.set = std::move(set); }
ImFont* ui_font(float size, bool semibold) { return g_ui.set.get(size, semibold); }
float ui_pixels(float size) { return g_ui.set.pixels(size); }
const FontSet& ui_fonts() { return g_ui.set; }

}  // namespace virtak
