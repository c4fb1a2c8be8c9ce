/*
 * Breaks text into lines of limited width by measuring candidate prefixes through a callback,
 * using a binary search over character ends. It then binds this to ImGui fonts: font_for_text asks
 * for the glyphs a text lacks and falls back to another baked font that already covers it.
 * layout_text breaks and measures with one font at the pixel height of its point size, and
 * draw_text_block draws each line with that same font and height. prepare_glyphs runs on a text
 * before it is checked or measured.
 */
#include "ui/common/text_layout.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "base/unicode.h"
#include "ui/common/fonts.h"

namespace virtak {
namespace {

// End offsets of the characters of `s`, in order.
std::vector<std::size_t> char_ends(std::string_view s) {
  std::vector<std::size_t> ends;
  std::size_t pos = 0;
  char32_t c = 0;
  while (next_code_point(s, pos, c)) ends.push_back(pos);
  return ends;
}

// Bytes of the longest prefix of `s` that fits with `suffix` after it.
// Widths grow with the prefix, so a binary search over the character ends
// finds it with few measurements.
std::size_t longest_fit(std::string_view s, float max_width, const MeasureText& measure, std::string_view suffix) {
  auto fits = [&](std::size_t bytes) {
    // Without a suffix the prefix is measured in place, with no copy.
    if (suffix.empty()) return measure(s.substr(0, bytes)) <= max_width;
    std::string candidate(s.substr(0, bytes));
    candidate += suffix;
    return measure(candidate) <= max_width;
  };
  // A line that fits whole costs a single measurement.
  if (fits(s.size())) return s.size();
  const std::vector<std::size_t> ends = char_ends(s);
  if (ends.empty()) return 0;                // an empty text, and not even the suffix fits
  std::size_t lo = 0, hi = ends.size() - 1;  // characters kept; the whole does not fit
  while (lo < hi) {
    // Rounding mid up keeps it at least 1, so ends[mid - 1] is valid, and makes lo = mid always
    // progress; e.g. lo 0, hi 1 tests one character.
    std::size_t mid = (lo + hi + 1) / 2;
    if (fits(ends[mid - 1])) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  // lo counts characters: zero of them is zero bytes, otherwise the end of the lo-th character.
  return lo == 0 ? 0 : ends[lo - 1];
}

bool only_blanks(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

float line_width(ImFont* font, float px, std::string_view s) {
  if (font == nullptr || s.empty()) return 0;
  // FLT_MAX as the limit and a wrap width of 0 make ImGui measure the whole string without
  // wrapping.
  return font->CalcTextSizeA(px, FLT_MAX, 0.0f, s.data(), s.data() + s.size()).x;
}

bool covers(const ImFont* font, std::string_view text) {
  std::size_t pos = 0;
  char32_t c = 0;
  while (next_code_point(text, pos, c)) {
    // Code points above 0xFFFF do not fit the cast to ImWchar, and line breaks are not drawn, so
    // neither is checked.
    if (c > 0xFFFF || c == '\n' || c == '\r') continue;
    if (font->FindGlyphNoFallback(static_cast<ImWchar>(c)) == nullptr) return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> break_text(std::string_view text, float max_width, std::size_t max_lines,
                                    const MeasureText& measure) {
  std::vector<std::string> out;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  if (text.empty() || max_lines == 0) return out;
  std::size_t pos = 0;
  bool soft = false;  // the previous line ended where its width did
  for (;;) {
    if (soft) {
      while (pos < text.size() && text[pos] == ' ') ++pos;
    }
    std::size_t eol = std::min(text.find('\n', pos), text.size());
    std::string_view rest = text.substr(pos, eol - pos);
    if (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
    if (soft && rest.empty()) {
      // The break fell just before the new line: it is already made.
      if (eol == text.size()) return out;
      pos = eol + 1;
      soft = false;
      continue;
    }
    std::size_t fit = longest_fit(rest, max_width, measure, {});
    // E.g. "ab  " where "ab" fits and no newline follows: only blanks remain, so `more` is false
    // and no ellipsis or extra line appears.
    const bool more = (fit < rest.size() && !only_blanks(rest.substr(fit))) || eol < text.size();
    // The last allowed line with text still to come is fitted again with room for the ellipsis.
    if (out.size() + 1 == max_lines && more) {
      std::string_view kept = rest.substr(0, longest_fit(rest, max_width, measure, kEllipsis));
      while (!kept.empty() && kept.back() == ' ') kept.remove_suffix(1);
      out.push_back(std::string(kept) + std::string(kEllipsis));
      return out;
    }
    if (fit == 0) {
      // Not even one character fits: it gets a line of its own regardless.
      std::size_t one = 0;
      char32_t c = 0;
      // `one` becomes the byte length of the first character.
      next_code_point(rest, one, c);
      fit = one;
    }
    out.emplace_back(rest.substr(0, fit));
    // A width cut continues at the cut; otherwise the next line starts after the newline, or the
    // text is done.
    if (fit < rest.size() && more) {
      pos += fit;
      soft = true;
    } else if (eol < text.size()) {
      pos = eol + 1;
      soft = false;
    } else {
      return out;
    }
  }
}

ImFont* font_for_text(std::string_view text, float size, bool semibold) {
  ImFont* wanted = ui_font(size, semibold);
  if (wanted == nullptr) return nullptr;
  prepare_glyphs(wanted, text);
  if (covers(wanted, text)) return wanted;
  // Glyphs still waiting for room, or in a file of the other weight only.
  ImFont* best = nullptr;
  float best_distance = FLT_MAX;
  for (const FontSet::Baked& b : ui_fonts().baked()) {
    // Same weight first, then the nearest size.
    const float distance = std::fabs(b.spec.size - size) + (b.spec.semibold == semibold ? 0.0f : 1000.0f);
    if (distance < best_distance && b.font != nullptr && covers(b.font, text)) {
      best = b.font;
      best_distance = distance;
    }
  }
  // With no covering font, the wanted one draws and lacks some glyphs.
  return best != nullptr ? best : wanted;
}

TextBlock layout_text(float size, bool semibold, std::string_view text, float max_width, std::size_t max_lines) {
  return layout_text(ui_font(size, semibold), size, text, max_width, max_lines);
}

TextBlock layout_text(ImFont* font, float size, std::string_view text, float max_width, std::size_t max_lines) {
  prepare_glyphs(font, text);
  TextBlock block;
  block.font = font;
  // The point size in pixels serves both as the line height and as the size given to ImGui for
  // measuring and drawing.
  block.line_height = ui_pixels(size);
  if (font == nullptr) return block;
  const float px = block.line_height;
  block.lines = break_text(text, max_width, max_lines, [&](std::string_view s) { return line_width(font, px, s); });
  // The widest line is measured again, since the last line may carry the ellipsis.
  for (const std::string& line : block.lines) block.width = std::max(block.width, line_width(font, px, line));
  block.height = block.line_height * static_cast<float>(block.lines.size());
  return block;
}

void draw_text_block(ImDrawList* dl, const TextBlock& block, ImU32 colour, float anchor_x, float top, TextAlign align) {
  if (block.font == nullptr) return;
  float y = top;
  for (const std::string& line : block.lines) {
    float x = anchor_x;
    if (align != TextAlign::Left) {
      const float w = line_width(block.font, block.line_height, line);
      // Centre shifts left by half the line's width, Right by the whole of it.
      x -= align == TextAlign::Centre ? w / 2 : w;
    }
    dl->AddText(block.font, block.line_height, ImVec2(x, y), colour, line.data(), line.data() + line.size());
    y += block.line_height;
  }
}

float draw_elided_text(ImDrawList* dl, float size, bool semibold, ImU32 colour, std::string_view text, float x,
                       float y_centre, float max_width) {
  // One line makes any overflow end in an ellipsis; the floor keeps at least 10 points of room.
  TextBlock block = layout_text(size, semibold, text, std::max(max_width, ui_pixels(10)), 1);
  if (block.lines.empty()) return 0;
  // Half the line height above the centre puts the line's top there.
  draw_text_block(dl, block, colour, x, y_centre - block.line_height / 2, TextAlign::Left);
  return block.width;
}

}  // namespace virtak
