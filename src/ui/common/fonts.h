#pragma once
// The windows' fonts: Windows' own Segoe UI and Malgun Gothic files, read
// once and handed to Dear ImGui. ImGui has no font families and no fallback
// between fonts, so every (size, weight) of the table below is one ImFont
// that merges the family's files in fallback order; the first file that has
// a glyph provides it. Each size holds the glyphs the window's texts have
// needed so far (glyph_atlas.h), so any text, Hangul names included, draws
// at any display scale.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "core/config.h"
#include "ui/common/texture_size.h"

namespace virtak {

struct FontSizeSpec {
  float size;  // logical points
  bool semibold;
};

// Every size the search window draws text at. A size missing here is drawn
// scaled from the nearest entry of the same weight.
inline constexpr FontSizeSpec kFontSizes[] = {
    // Search bar and result list: field, titles, badges and labels, addresses.
    {22, false},
    {14, false},
    {12, false},
    {11.5f, false},
    {22, true},
    {14, true},
    {12, true},
    {11.5f, true},
    // Preview pane: key hints, attributions, captions, headings and figures.
    {10, false},
    {10.5f, false},
    {11, false},
    {13, false},
    {16, false},
    {11, true},
    {13, true},
    {16, true},
    {17, true},
    {30, true},
    {36, true},
};

// Fonts folder: %windir%\Fonts, or C:\Windows\Fonts without a usable windir.
std::string fonts_folder(const EnvLookup& env = process_env());

struct LoadedFont {
  std::string name;
  std::string file;  // the candidate that was read
  std::shared_ptr<const std::string> bytes;
};

struct SystemFonts {
  std::vector<LoadedFont> fonts;  // registered, in load order; names unique
  std::vector<std::string> regular;
  std::vector<std::string> semibold;
  const LoadedFont* find(std::string_view name) const;
};

// Whole-file reader; none when the file is missing or unreadable.
using FontFileReader = std::function<std::optional<std::string>(const std::string& path)>;

// Reads each font from the first of its candidate files that can be read.
SystemFonts load_system_fonts(const std::string& folder, const FontFileReader& read);

// Stands for ImGui's own built-in font in a family list.
inline constexpr std::string_view kToolkitFont = "<imgui>";

// Font names in fallback order.
std::vector<std::string> proportional_family(const SystemFonts& fonts);
std::vector<std::string> semibold_family(const SystemFonts& fonts);

// The fonts of one atlas, by size.
class FontSet {
 public:
  struct Baked {
    FontSizeSpec spec;
    ImFont* font = nullptr;
  };
  FontSet() = default;
  FontSet(std::vector<Baked> baked, float scale) : baked_(std::move(baked)), scale_(scale) {}

  // The font baked for `size` points in that weight, else the nearest size
  // of that weight (a larger one on a tie: scaling down keeps it sharper).
  ImFont* get(float size, bool semibold) const;
  // Pixel height to draw `size` points at.
  float pixels(float size) const { return size * scale_; }
  const std::vector<Baked>& baked() const { return baked_; }

 private:
  std::vector<Baked> baked_;
  float scale_ = 1.0f;
};

// ---- the fonts of this process's window (one ImGui context) ----

// Makes the fonts of `sizes` at `scale` pixels per point the ones ImGui and
// ui_font() use, in an atlas that fits `limits`: the atlas that scale had
// before when there is one (the last four scales are kept), else a new one.
// io.FontDefault follows to the same size in the new fonts. True when
// ImGui's font texture must be made anew. Never inside a frame.
bool use_ui_fonts(const SystemFonts& fonts, std::span<const FontSizeSpec> sizes, float scale,
                  const TextureLimits& limits);
// Gives `font` the glyphs `text` needs that it lacks, before the text is
// measured or drawn (also inside a frame). Without a font: ImGui's current one.
void prepare_glyphs(ImFont* font, std::string_view text);
void prepare_glyphs(std::string_view text);
// For a text field: its text, its hint and what was typed since the last
// frame, which the field adds as it draws.
void prepare_field_glyphs(ImFont* font, std::string_view text, std::string_view hint);
// The texture pixels that changed since the last call, for the window to
// upload before it draws.
std::optional<PixelRect> take_ui_font_changes();
// Between frames: bakes the atlas again when glyphs are waiting for room
// (they draw as "�" until then). True when it did, so that the font texture
// must be made anew.
bool rebuild_ui_fonts_if_due();
// Hands ImGui back its own atlas and forgets every atlas and font; before
// the ImGui context goes, or between contexts.
void drop_ui_fonts();

// Installs fonts made elsewhere (tests); use_ui_fonts() replaces them.
void install_ui_fonts(FontSet set);
// For the drawing code; null before fonts are installed.
ImFont* ui_font(float size, bool semibold = false);
float ui_pixels(float size);
const FontSet& ui_fonts();

}  // namespace virtak
