#include "ui/common/text_layout.h"

#include <gtest/gtest.h>

#include "base/unicode.h"

namespace virtak {
namespace {

// One unit per character, two for a Hangul syllable: like a real font,
// where Hangul is about twice as wide as Latin letters.
float fake_width(std::string_view s) {
  float w = 0;
  std::size_t pos = 0;
  char32_t c = 0;
  while (next_code_point(s, pos, c)) w += (c >= 0xAC00 && c <= 0xD7A3) ? 2.0f : 1.0f;
  return w;
}

TEST(BreakText, BreaksAnywhereLimitsLinesAndEllipsizes) {
  const struct {
    const char* text;
    float width;
    std::size_t max_lines;
    std::vector<std::string> lines;
  } cases[] = {
      {"abcdef", 10, 1, {"abcdef"}},
      {"abcdef", 6, 1, {"abcdef"}},
      {"abcdef", 4, 1, {"abc…"}},
      {"abcdefg", 3, 2, {"abc", "de…"}},
      {"abcdef", 3, 2, {"abc", "def"}},
      // Within words, not only between them; a break's blank is dropped.
      {"hello world", 7, 2, {"hello w", "orld"}},
      {"hello world", 5, 3, {"hello", "world"}},
      {"ab cd", 3, 1, {"ab…"}},
      {"가나다라", 5, 1, {"가나…"}},
      {"가나다라", 4, 2, {"가나", "다라"}},
      {"가나다라마", 4, 2, {"가나", "다…"}},
      {"보고서 2024.hwp", 9, 3, {"보고서 20", "24.hwp"}},
      // Narrower than one character: each line still shows one, the cut line only "…".
      {"가나", 1, 1, {"…"}},
      {"가나", 1, 3, {"가", "나"}},
      {"가나다", 1, 2, {"가", "…"}},
      {"ab", 0.5f, 1, {"…"}},
      // New lines always break; trailing ones and blanks add nothing.
      {"a\nb", 10, 2, {"a", "b"}},
      {"a\nb\nc", 10, 2, {"a", "b…"}},
      {"a\n\nb", 10, 3, {"a", "", "b"}},
      // The cut falls on an empty line where not even "…" fits.
      {"a\n\nb", 0.5f, 2, {"a", "…"}},
      {"ab\n\ncd", -1, 3, {"a", "b", "…"}},
      {"abc\n", 10, 1, {"abc"}},
      {"abc   ", 3, 1, {"abc"}},
      {"", 10, 3, {}},
      {"abc", 10, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " / " << c.width << " / " << c.max_lines);
    std::vector<std::string> lines = break_text(c.text, c.width, c.max_lines, fake_width);
    EXPECT_EQ(lines, c.lines);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      if (c.width >= 2) EXPECT_LE(fake_width(lines[i]), c.width) << lines[i];
    }
  }
}

}  // namespace
}  // namespace virtak
