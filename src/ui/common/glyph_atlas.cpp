#include "ui/common/glyph_atlas.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>

#include "base/unicode.h"

namespace virtak {
namespace {

// Room kept free, in pixels at 100 %: some hundreds of glyphs of the
// common sizes, about what a window's first frames draw. It grows with the
// square of the scale, as glyphs do.
constexpr double kReserveArea = 1024.0 * 512.0;
constexpr int kPreferredWidth = 2048;
// Below this the text would be too blurred to read anyway.
constexpr float kMinDensity = 0.125f;
// Glyphs rasterised together while a frame draws: a long paste is
// rasterised only as far as the room goes.
constexpr std::size_t kBatchGlyphs = 256;

// What every text may need before anything else: ASCII, the "…" that cut
// texts end with and the "�" that stands for what no file has.
std::vector<ImWchar> base_glyphs() {
  std::vector<ImWchar> out;
  for (ImWchar c = 0x20; c <= 0x7E; ++c) out.push_back(c);
  out.push_back(0x2026);
  out.push_back(0xFFFD);
  return out;
}
// A size's glyphs beyond the base set, the earliest added first.
std::vector<ImWchar> beyond_base(const std::set<ImWchar>& added, const std::set<ImWchar>& waiting) {
  std::vector<ImWchar> out(added.begin(), added.end());
  std::copy_if(waiting.begin(), waiting.end(), std::back_inserter(out), [&](ImWchar c) { return !added.contains(c); });
  return out;
}
// ImGui's own font draws only these, and only where the system's lack them.
bool toolkit_draws(ImWchar c) { return (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF); }

// Never more than half the texture the context takes.
int most_reserve_rows(const TextureLimits& limits) { return std::clamp(limits.max_size / 2, 1, 0xFFFF); }

int reserve_rows(const TextureLimits& limits, int width, float scale, float density) {
  const double k = static_cast<double>(scale) * density;
  return std::clamp(static_cast<int>(std::ceil(kReserveArea * k * k / width)), 1, most_reserve_rows(limits));
}

// The widest atlas the context takes.
int widest_atlas(const TextureLimits& limits) { return std::max(1, floor_power_of_two(limits.max_size)); }

// As wide again, the same room in half the rows.
AtlasPlan wider(const TextureLimits& limits, AtlasPlan plan) {
  plan.width = std::min(widest_atlas(limits), plan.width * 2);
  plan.reserve = std::max(1, plan.reserve / 2);
  return plan;
}

// The tallest atlas a bake may make: what the context takes, and never so
// tall that ImGui's packer could have left glyphs out.
int usable_rows(const TextureLimits& limits) { return std::min(limits.max_size, kPackRows / 2); }

// The rows a built atlas's content takes before ImGui rounds its height up.
int packed_rows(const ImFontAtlas& atlas) {
  int rows = 0;
  for (const ImFontAtlasCustomRect& r : atlas.CustomRects) {
    if (r.IsPacked()) rows = std::max(rows, r.Y + r.Height);
  }
  for (const ImFont* font : atlas.Fonts) {
    for (const ImFontGlyph& g : font->Glyphs) {
      rows = std::max(rows, static_cast<int>(std::lround(g.V1 * atlas.TexHeight)) + atlas.TexGlyphPadding);
    }
  }
  return rows;
}

// How many of `count` glyphs beyond the base set a plan keeping `keep` bakes.
std::size_t kept_count(std::size_t count, float keep) {
  if (keep >= 1) return count;
  return std::min(count, static_cast<std::size_t>(std::ceil(static_cast<double>(count) * keep)));
}

// A side bake about as tall as wide for its glyphs, so that its height
// stays far below the packer's rows; never narrower than a wide glyph.
int side_width(const ImFont* font, float density, std::size_t glyphs) {
  const int narrowest = std::max(256, static_cast<int>(font->FontSize * 4));
  const double cell = std::ceil(static_cast<double>(font->FontSize) * density) + 2;
  const auto side = static_cast<unsigned>(std::ceil(cell * std::sqrt(static_cast<double>(glyphs))));
  return std::clamp(static_cast<int>(std::bit_ceil(side)), narrowest, std::max(narrowest, 8192));
}

// ImGui's zero-terminated ranges over sorted code points.
std::vector<ImWchar> ranges_of(const std::vector<ImWchar>& sorted) {
  std::vector<ImWchar> out;
  for (ImWchar c : sorted) {
    if (!out.empty() && out.back() + 1 == c) {
      out.back() = c;
    } else {
      out.push_back(c);
      out.push_back(c);
    }
  }
  out.push_back(0);
  return out;
}

std::vector<ImWchar> only_toolkit(const std::vector<ImWchar>& sorted) {
  std::vector<ImWchar> out;
  std::copy_if(sorted.begin(), sorted.end(), std::back_inserter(out), toolkit_draws);
  return out;
}

// Adds one source font to `atlas` without copying its bytes: ImGui copies
// data it does not own, so the entry says it owns them while it is added
// and not afterwards (the bytes stay ours, shared by every atlas).
ImFont* add_source(ImFontAtlas& atlas, ImFontConfig cfg) {
  cfg.FontDataOwnedByAtlas = true;
  ImFont* font = atlas.AddFont(&cfg);
  atlas.ConfigData.back().FontDataOwnedByAtlas = false;
  return font;
}

}  // namespace

AtlasPlan first_atlas_plan(const TextureLimits& limits, float scale) {
  AtlasPlan plan;
  plan.width = std::min(kPreferredWidth, widest_atlas(limits));
  plan.reserve = reserve_rows(limits, plan.width, scale, plan.density);
  return plan;
}

AtlasPlan widened_for(const TextureLimits& limits, AtlasPlan plan, double glyph_area) {
  const double area = glyph_area + static_cast<double>(plan.reserve) * plan.width;
  while (plan.width < widest_atlas(limits) && area / plan.width > usable_rows(limits)) plan = wider(limits, plan);
  return plan;
}

std::optional<AtlasPlan> next_atlas_plan(const TextureLimits& limits, float scale, const AtlasPlan& tried, int height,
                                         int rows) {
  const int usable = usable_rows(limits);
  if (height <= usable) return std::nullopt;
  AtlasPlan next = tried;
  const int widest = widest_atlas(limits);
  const int room = reserve_rows(limits, tried.width, scale, tried.density);
  // The share of the content's area that fits, with a margin for packing.
  const double fits = std::min(1.0, static_cast<double>(usable) / std::max(rows, 1)) * 0.95;
  if (tried.width < widest) {
    next = wider(limits, tried);
  } else if (tried.reserve > room) {
    next.reserve = room;
  } else if (tried.density > kMinDensity) {
    // Blurred text before missing text.
    next.density = std::max(kMinDensity, static_cast<float>(tried.density * std::sqrt(fits)));
    next.reserve = reserve_rows(limits, next.width, scale, next.density);
  } else if (tried.keep > 0) {
    next.keep = static_cast<float>(tried.keep * fits);
    if (next.keep < 0.001f) next.keep = 0;
  } else {
    return std::nullopt;
  }
  return next;
}

GlyphAtlas::GlyphAtlas(const SystemFonts& fonts, std::span<const FontSizeSpec> sizes, float scale,
                       const TextureLimits& limits)
    : files_(fonts), scale_(scale), limits_(limits), plan_(first_atlas_plan(limits, scale)) {
  for (const FontSizeSpec& spec : sizes) sizes_.push_back({spec, {}, {}, {}, {}});
  bake();
}

void GlyphAtlas::bake() {
  const std::vector<std::string> regular = proportional_family(files_);
  const std::vector<std::string> semibold = semibold_family(files_);
  const std::vector<ImWchar> base = base_glyphs();
  // Per size, the glyphs beyond the base set, as every attempt below takes them.
  std::vector<std::vector<ImWchar>> extras;
  for (const Size& size : sizes_) extras.push_back(beyond_base(size.added, size.waiting));
  int reserve_id = -1;
  for (;;) {
    atlas_.Clear();
    ranges_.clear();
    toolkit_.clear();
    // The Win32 backend uses the system's cursors; the atlas needs no pictures of them.
    atlas_.Flags = ImFontAtlasFlags_NoMouseCursors | (limits_.power_of_two ? 0 : ImFontAtlasFlags_NoPowerOfTwoHeight);
    atlas_.TexGlyphPadding = 1;
    // A long paste: wide enough from the start instead of after a bake that
    // showed it. Most glyphs are narrower than a square of the size; a bake
    // that turns out too tall all the same widens after it.
    double area = 0;
    for (std::size_t i = 0; i < sizes_.size(); ++i) {
      const double cell = std::floor(sizes_[i].spec.size * scale_) * plan_.density + 2;
      const std::size_t count = base.size() + kept_count(extras[i].size(), plan_.keep);
      area += 0.7 * cell * cell * static_cast<double>(count);
    }
    plan_ = widened_for(limits_, plan_, area);
    atlas_.TexDesiredWidth = plan_.width;
    std::vector<FontSet::Baked> baked;
    for (std::size_t i = 0; i < sizes_.size(); ++i) {
      const Size& size = sizes_[i];
      const std::vector<ImWchar>& extra = extras[i];
      std::vector<ImWchar> wanted = base;
      wanted.insert(wanted.end(), extra.begin(), extra.begin() + kept_count(extra.size(), plan_.keep));
      std::sort(wanted.begin(), wanted.end());
      wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());

      const float pixels = size.spec.size * scale_;
      ImFont* font = nullptr;
      for (const std::string& name : size.spec.semibold ? semibold : regular) {
        const bool toolkit = name == kToolkitFont;
        const LoadedFont* file = toolkit ? nullptr : files_.find(name);
        if (!toolkit && file == nullptr) continue;
        ranges_.push_back(ranges_of(toolkit ? only_toolkit(wanted) : wanted));
        toolkit_.push_back(toolkit);
        ImFontConfig cfg;
        cfg.OversampleH = cfg.OversampleV = 1;
        cfg.PixelSnapH = true;
        cfg.MergeMode = font != nullptr;
        cfg.SizePixels = pixels;
        cfg.RasterizerDensity = plan_.density;
        cfg.GlyphRanges = ranges_.back().data();
        // Else a merged ImGui font would lend its own pixel-art "…" (U+0085).
        cfg.EllipsisChar = 0x2026;
        std::snprintf(cfg.Name, sizeof(cfg.Name), "%s %g%s", name.c_str(), static_cast<double>(size.spec.size),
                      size.spec.semibold ? " sb" : "");
        ImFont* added = nullptr;
        if (toolkit) {
          // ImGui's own font comes compressed and is unpacked into the atlas's care.
          added = atlas_.AddFontDefault(&cfg);
        } else {
          cfg.FontData = const_cast<char*>(file->bytes->data());
          cfg.FontDataSize = static_cast<int>(file->bytes->size());
          added = add_source(atlas_, cfg);
        }
        if (font == nullptr) font = added;
      }
      baked.push_back({size.spec, font});
    }
    reserve_id = plan_.reserve > 0 ? atlas_.AddCustomRectRegular(plan_.width - 1, plan_.reserve) : -1;
    atlas_.Build();
    const std::optional<AtlasPlan> next =
        next_atlas_plan(limits_, scale_, plan_, atlas_.TexHeight, packed_rows(atlas_));
    if (!next) {
      set_ = FontSet(std::move(baked), scale_);
      break;
    }
    plan_ = *next;
  }
  for (std::size_t i = 0; i < sizes_.size(); ++i) {
    Size& size = sizes_[i];
    const std::vector<ImWchar>& extra = extras[i];
    const auto kept = extra.begin() + static_cast<std::ptrdiff_t>(kept_count(extra.size(), plan_.keep));
    // What did not fit is never asked for again: it draws as the fallback
    // glyph, the same in every frame, instead of taking turns with the rest.
    size.added = std::set<ImWchar>(extra.begin(), kept);
    size.left_out.insert(kept, extra.end());
    size.waiting.clear();
  }
  // Glyphs added later are baked again with the others next time, if they fit.
  plan_.keep = 1;
  reserve_ = {};
  if (reserve_id >= 0) {
    const ImFontAtlasCustomRect& r = atlas_.CustomRects[reserve_id];
    if (r.IsPacked()) reserve_ = {r.X, r.Y, r.Width, r.Height};
  }
  packer_ = ShelfPacker(reserve_.width, reserve_.height);
  changed_.reset();
}

void GlyphAtlas::add_glyphs(ImFont* font, std::string_view text) {
  if (font == nullptr || atlas_.TexPixelsAlpha8 == nullptr) return;
  std::vector<ImWchar> missing;
  std::size_t pos = 0;
  char32_t c = 0;
  while (next_code_point(text, pos, c)) {
    if (c < 0x20 || c > 0xFFFF || font->FindGlyphNoFallback(static_cast<ImWchar>(c)) != nullptr) continue;
    missing.push_back(static_cast<ImWchar>(c));
  }
  if (missing.empty()) return;
  Size* size = nullptr;
  for (std::size_t i = 0; i < set_.baked().size() && size == nullptr; ++i) {
    if (set_.baked()[i].font == font) size = &sizes_[i];
  }
  if (size == nullptr) return;
  std::sort(missing.begin(), missing.end());
  missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
  std::erase_if(missing, [&](ImWchar m) {
    return size->absent.contains(m) || size->waiting.contains(m) || size->left_out.contains(m);
  });
  if (!missing.empty()) copy_in(font, *size, missing);
}

void GlyphAtlas::copy_in(ImFont* font, Size& size, std::span<const ImWchar> missing) {
  // BuildLookupTable() below makes the tab glyph again, as the last one.
  if (!font->Glyphs.empty() && font->Glyphs.back().Codepoint == '\t') font->Glyphs.pop_back();
  bool room = true;
  for (std::size_t at = 0; at < missing.size(); at += kBatchGlyphs) {
    const std::span<const ImWchar> batch = missing.subspan(at, std::min(kBatchGlyphs, missing.size() - at));
    if (room) {
      room = copy_batch(font, size, batch);
    } else {
      size.waiting.insert(batch.begin(), batch.end());
    }
  }
  font->BuildLookupTable();
}

// Rasterises `batch` with the same sources and settings as `font` in an
// atlas of their own, and copies each glyph into the free room.
bool GlyphAtlas::copy_batch(ImFont* font, Size& size, std::span<const ImWchar> batch) {
  const std::vector<ImWchar> sorted(batch.begin(), batch.end());
  // With a space, which every font has, so that ImGui never builds an atlas
  // of no glyph at all (it cannot) when no file has any of them.
  std::vector<ImWchar> with_space = sorted;
  with_space.insert(with_space.begin(), ' ');
  const std::vector<ImWchar> all = ranges_of(with_space);
  const std::vector<ImWchar> latin = ranges_of(only_toolkit(with_space));
  ImFontAtlas alone;
  alone.Flags = ImFontAtlasFlags_NoMouseCursors | ImFontAtlasFlags_NoBakedLines | ImFontAtlasFlags_NoPowerOfTwoHeight;
  alone.TexGlyphPadding = 1;
  alone.TexDesiredWidth = side_width(font, plan_.density, with_space.size());
  bool first = true;
  for (int i = 0; i < atlas_.ConfigData.Size; ++i) {
    const ImFontConfig& source = atlas_.ConfigData[i];
    if (source.DstFont != font) continue;
    const std::vector<ImWchar>& ranges = toolkit_[static_cast<std::size_t>(i)] ? latin : all;
    // The first source sets the font's ascent, which places every glyph.
    if (!first && ranges.size() <= 3) continue;
    ImFontConfig cfg = source;
    cfg.DstFont = nullptr;
    cfg.MergeMode = !first;
    cfg.GlyphRanges = ranges.data();
    add_source(alone, cfg);
    first = false;
  }
  if (first || !alone.Build()) return true;
  if (alone.TexHeight > kPackRows / 2 && batch.size() > 1) {
    // The packer may have left glyphs out without a word: in halves.
    alone.Clear();
    const std::size_t half = batch.size() / 2;
    if (!copy_batch(font, size, batch.first(half))) {
      size.waiting.insert(batch.begin() + static_cast<std::ptrdiff_t>(half), batch.end());
      return false;
    }
    return copy_batch(font, size, batch.subspan(half));
  }
  const ImFont* made = alone.Fonts[0];

  bool room = true;
  const int width = atlas_.TexWidth;
  for (const ImFontGlyph& g : made->Glyphs) {
    const auto cp = static_cast<ImWchar>(g.Codepoint);
    if (!std::binary_search(sorted.begin(), sorted.end(), cp)) continue;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    if (g.Visible) {
      const int sx = static_cast<int>(std::lround(g.U0 * alone.TexWidth));
      const int sy = static_cast<int>(std::lround(g.V0 * alone.TexHeight));
      const int w = static_cast<int>(std::lround((g.U1 - g.U0) * alone.TexWidth));
      const int h = static_cast<int>(std::lround((g.V1 - g.V0) * alone.TexHeight));
      // One pixel apart, as ImGui packs them, so filtering never mixes two glyphs.
      const std::optional<PackedAt> at = packer_.place(w + 1, h + 1);
      if (!at) {
        size.waiting.insert(cp);
        room = false;
        continue;
      }
      const int x = reserve_.x + at->x, y = reserve_.y + at->y;
      for (int row = 0; row < h; ++row) {
        const unsigned char* from = alone.TexPixelsAlpha8 + static_cast<std::size_t>(sy + row) * alone.TexWidth + sx;
        const std::size_t to = static_cast<std::size_t>(y + row) * width + x;
        std::memcpy(atlas_.TexPixelsAlpha8 + to, from, static_cast<std::size_t>(w));
        if (atlas_.TexPixelsRGBA32 != nullptr) {
          for (int col = 0; col < w; ++col) atlas_.TexPixelsRGBA32[to + col] = IM_COL32(255, 255, 255, from[col]);
        }
      }
      u0 = x * atlas_.TexUvScale.x;
      v0 = y * atlas_.TexUvScale.y;
      u1 = (x + w) * atlas_.TexUvScale.x;
      v1 = (y + h) * atlas_.TexUvScale.y;
      PixelRect r{x, y, w, h};
      if (changed_) {
        const int right = std::max(changed_->x + changed_->width, r.x + r.width);
        const int bottom = std::max(changed_->y + changed_->height, r.y + r.height);
        r.x = std::min(changed_->x, r.x);
        r.y = std::min(changed_->y, r.y);
        r.width = right - r.x;
        r.height = bottom - r.y;
      }
      changed_ = r;
    }
    font->AddGlyph(nullptr, cp, g.X0, g.Y0, g.X1, g.Y1, u0, v0, u1, v1, g.AdvanceX);
    size.added.insert(cp);
  }
  for (ImWchar cp : sorted) {
    if (made->FindGlyphNoFallback(cp) == nullptr) size.absent.insert(cp);
  }
  return room;
}

bool GlyphAtlas::rebuild_due() const {
  return std::any_of(sizes_.begin(), sizes_.end(), [](const Size& s) { return !s.waiting.empty(); });
}

void GlyphAtlas::rebuild() {
  // The window shows more than the room held: twice the room this time, so
  // that bakes grow rarer as a session goes on.
  plan_.reserve = std::min(plan_.reserve * 2, most_reserve_rows(limits_));
  bake();
}

std::optional<PixelRect> GlyphAtlas::take_changed() { return std::exchange(changed_, std::nullopt); }

}  // namespace virtak
