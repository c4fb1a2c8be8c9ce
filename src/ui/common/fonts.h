#pragma once
// The windows' fonts: Windows' own Segoe UI and Malgun Gothic files, read
// once and baked into Dear ImGui's atlas. ImGui has no font families and no
// fallback between fonts, so every (size, weight) of the table below is one
// ImFont that merges the family's files in fallback order; the first file
// that has a glyph provides it.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "core/config.h"

namespace virtak {

enum class GlyphSet {
  // Latin, the symbols and the Hangul of the program's own texts.
  Interface,
  // Also every Hangul syllable: for sizes that show names the user typed or owns.
  Everything,
};

struct FontSizeSpec {
  float size;  // logical points
  bool semibold;
  GlyphSet glyphs;
};

// Every size the windows draw text at. An Everything entry of S points adds
// about S² × 9,000 pixels to the atlas (4 megapixels at 22 points), so only
// the sizes that show user text carry every syllable. A size missing here is
// drawn scaled from the nearest entry of the same weight.
inline constexpr FontSizeSpec kFontSizes[] = {
    // Search bar and result list: field, titles, badges and labels, addresses.
    {22, false, GlyphSet::Everything},
    {14, false, GlyphSet::Everything},
    {12, false, GlyphSet::Everything},
    {11.5f, false, GlyphSet::Everything},
    {22, true, GlyphSet::Interface},
    {14, true, GlyphSet::Interface},
    {12, true, GlyphSet::Interface},
    {11.5f, true, GlyphSet::Interface},
    // Preview pane: key hints, attributions, captions, headings and figures.
    {10, false, GlyphSet::Interface},
    {10.5f, false, GlyphSet::Interface},
    {11, false, GlyphSet::Interface},
    {13, false, GlyphSet::Interface},
    {16, false, GlyphSet::Interface},
    {11, true, GlyphSet::Interface},
    {13, true, GlyphSet::Interface},
    {16, true, GlyphSet::Interface},
    {17, true, GlyphSet::Interface},
    {30, true, GlyphSet::Interface},
    {36, true, GlyphSet::Interface},
};

// The zero-terminated ImGui ranges of a set; static storage.
const ImWchar* glyph_ranges(GlyphSet set);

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

// The baked fonts of one atlas.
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

 private:
  std::vector<Baked> baked_;
  float scale_ = 1.0f;
};

// Clears `atlas` and adds one merged font per entry of `sizes`, at `scale`
// pixels per point. The atlas builds on first use; `fonts` must outlive it.
FontSet add_fonts(ImFontAtlas& atlas, const SystemFonts& fonts, float scale,
                  std::span<const FontSizeSpec> sizes = kFontSizes);

// The fonts of this process's window, for the drawing code. Null before
// they are installed.
void install_ui_fonts(FontSet set);
ImFont* ui_font(float size, bool semibold = false);
float ui_pixels(float size);

}  // namespace virtak
