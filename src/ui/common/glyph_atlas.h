#pragma once
// One display scale's fonts in one Dear ImGui atlas that starts small and
// takes each further glyph when a text first needs it. Baking every Hangul
// syllable at every size made atlases of 44 MB at 100 % and past any
// texture limit at 300 %, rebuilt for seconds at each DPI change; here each
// size starts with ASCII, "…" and "�", and the glyphs a text lacks are
// rasterised on their own (by ImGui's own builder, in a small atlas of
// their own) and copied into room kept free in the texture, within the
// frame that draws the text. When that room is full, the atlas is baked
// again between frames with every glyph it took so far.
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "ui/common/fonts.h"
#include "ui/common/shelf_packer.h"
#include "ui/common/texture_size.h"

namespace virtak {

// How one bake lays out its texture.
struct AtlasPlan {
  int width = 0;      // texture width, a power of two
  int reserve = 0;    // rows kept free for glyphs added later
  float density = 1;  // rasterised pixels per drawn pixel (below 1 only when nothing else fits)
  // The share of each size's glyphs beyond the base set that is baked, the
  // earliest added first; below 1 only when even the lowest density cannot
  // hold them all. What is left out draws as the fallback glyph.
  float keep = 1;
};

// ImGui's builder packs into at most this many rows and gives what does not
// fit there no pixels and no advance; a bake no taller than half of it left
// nothing out (a glyph would have to be taller than the other half).
inline constexpr int kPackRows = 32768;

// The first plan at `scale` pixels per point: 2,048 pixels wide (less when
// the context takes less), room for some hundreds of glyphs at that scale
// (at most half the rows the context takes).
AtlasPlan first_atlas_plan(const TextureLimits& limits, float scale);
// `plan` as many times wider (the same room in fewer rows) as glyphs of
// about `glyph_area` pixels need to stay within the rows a bake may take,
// as far as the context allows.
AtlasPlan widened_for(const TextureLimits& limits, AtlasPlan plan, double glyph_area);
// The plan to try after `tried` made an atlas `height` pixels tall whose
// packed content took `rows` of them; none when that height fits. In turn:
// a wider texture, then the first plan's room (a bake again doubles it),
// then a lower density, then fewer of the glyphs beyond the base set. None
// also when nothing is left to lower.
std::optional<AtlasPlan> next_atlas_plan(const TextureLimits& limits, float scale, const AtlasPlan& tried, int height,
                                         int rows);

class GlyphAtlas {
 public:
  // Bakes `sizes` at `scale` pixels per point within `limits`. `fonts` must
  // outlive the atlas (it points into their bytes).
  GlyphAtlas(const SystemFonts& fonts, std::span<const FontSizeSpec> sizes, float scale, const TextureLimits& limits);
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  float scale() const { return scale_; }
  ImFontAtlas& imgui() { return atlas_; }
  const ImFontAtlas& imgui() const { return atlas_; }
  const FontSet& fonts() const { return set_; }
  const AtlasPlan& plan() const { return plan_; }

  // Gives `font` (one of fonts()) the glyphs of `text` it lacks, as far as
  // its files have them, before the text is measured or drawn; safe inside
  // a frame. Glyphs that find no room wait for rebuild(). Other fonts are
  // left alone.
  void add_glyphs(ImFont* font, std::string_view text);
  // Glyphs are waiting for a bake.
  bool rebuild_due() const;
  // Bakes again with the glyphs added so far and those waiting (or, when
  // not all of them fit even at the lowest density, as many as fit, the
  // earliest first: the rest draw as the fallback glyph from then on);
  // never inside a frame. The fonts are new afterwards, and so is the whole
  // texture.
  void rebuild();
  // The pixels that add_glyphs changed since the last call.
  std::optional<PixelRect> take_changed();

 private:
  struct Size {
    FontSizeSpec spec;
    std::set<ImWchar> added;     // beyond the base set, baked or copied in
    std::set<ImWchar> waiting;   // found no room
    std::set<ImWchar> absent;    // no file of the family has them
    std::set<ImWchar> left_out;  // no room even at the lowest density
  };
  void bake();
  void copy_in(ImFont* font, Size& size, std::span<const ImWchar> missing);
  // Copies in what fits of `batch`; false when something found no room.
  bool copy_batch(ImFont* font, Size& size, std::span<const ImWchar> batch);

  const SystemFonts& files_;
  float scale_;
  TextureLimits limits_;
  AtlasPlan plan_;
  std::vector<Size> sizes_;
  ImFontAtlas atlas_;
  FontSet set_;
  // Per entry of the atlas's ConfigData: the glyph ranges it was given
  // (ImGui reads them while building), and whether it is ImGui's own font.
  std::vector<std::vector<ImWchar>> ranges_;
  std::vector<bool> toolkit_;
  PixelRect reserve_;
  ShelfPacker packer_;
  std::optional<PixelRect> changed_;
};

}  // namespace virtak
