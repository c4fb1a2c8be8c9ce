#pragma once
// Text laid out the way the windows need it and ImGui does not offer:
// broken anywhere (not only between words, so long names and Hangul wrap
// evenly), limited to a number of lines, and ended with "…" where it is cut.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

namespace virtak {

inline constexpr std::string_view kEllipsis = "…";

// Width of a text on one line.
using MeasureText = std::function<float(std::string_view)>;

// The lines of `text` at most `max_width` wide, at most `max_lines` of them.
// Lines break between any two characters; a new line ("\n") always breaks,
// and blanks are dropped at the start of a line that a break made. When the
// text does not fit, the last line ends with "…" after as much text as still
// fits beside it (only "…" when nothing does). Every other line holds at
// least one character, even one wider than `max_width`. No lines for an
// empty text or max_lines 0.
std::vector<std::string> break_text(std::string_view text, float max_width, std::size_t max_lines,
                                    const MeasureText& measure);

// ---- with the window's fonts (sizes in points, positions in pixels) ----

// The font for `text` at `size` points, given the glyphs the text needs: the
// window's font of that size and weight when it has every character, else
// the nearest that has them (same weight first; a glyph may wait for room
// until the next frame), else the first anyway.
ImFont* font_for_text(std::string_view text, float size, bool semibold);

struct TextBlock {
  std::vector<std::string> lines;
  ImFont* font = nullptr;  // measured and drawn with
  float width = 0;         // of the widest line
  float height = 0;        // lines x line height
  float line_height = 0;
};

// In the window's font of that size and weight.
TextBlock layout_text(float size, bool semibold, std::string_view text, float max_width, std::size_t max_lines);
// In `font` at `size` points, given the glyphs the text needs; no lines
// without a font.
TextBlock layout_text(ImFont* font, float size, std::string_view text, float max_width, std::size_t max_lines);

enum class TextAlign { Left, Centre, Right };

// Each line aligned on its own to `anchor_x`; the first line's top at `top`.
void draw_text_block(ImDrawList* dl, const TextBlock& block, ImU32 colour, float anchor_x, float top, TextAlign align);

// One line at most max(max_width, 10 points) wide, cut with "…"; its left
// edge at x and its vertical centre at y_centre. Returns the width drawn.
float draw_elided_text(ImDrawList* dl, float size, bool semibold, ImU32 colour, std::string_view text, float x,
                       float y_centre, float max_width);

}  // namespace virtak
