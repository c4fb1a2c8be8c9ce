/*
 * Checks the UTF-8, UTF-16 and WTF-8 converters, the lowercase mapping and the character property
 * lookups, mostly through tables of cases. Malformed input must become U+FFFD the same number of
 * times on every route: direct decoding, a trip through UTF-16, or the lossy converters. Two tests
 * walk every scalar value up to U+10FFFF, skipping the surrogate block, so that a length boundary
 * or table fault anywhere in the code space fails. The results of trim and split are checked to be
 * views into their input.
 */
#include "base/unicode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace virtak {
namespace {

// UTF-8 bytes of U+FFFD, which every lossy route must produce once for each rejected byte or
// non-scalar value.
const std::string kFFFD = "\xEF\xBF\xBD";

// Also expects the cursor to stop exactly at s.size(), so a decoder that skips bytes or stops
// early fails even when the characters it returned look right.
std::u32string decode_all(std::string_view s) {
  std::u32string out;
  std::size_t pos = 0;
  char32_t cp = 0;
  while (next_code_point(s, pos, cp)) out += cp;
  EXPECT_EQ(pos, s.size());
  return out;
}

// Replacement is one U+FFFD per byte that cannot start or continue a sequence: overlong C0 80
// gives two, and a truncated F0 9F 98 before 'b' gives three, then 'b'. In the last case C3 is
// replaced alone and decoding picks up again at EA.
TEST(Utf8, DecodesWellFormedAndRejectsMalformedByteByByte) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u32string expected;
    bool valid;
  };
  const Case cases[] = {
      {"empty", "", U"", true},
      {"ascii", "a\x7F", U"a\x7F", true},
      {"two-byte minimum", "\xC2\x80", U"\x80", true},
      {"three-byte minimum", "\xE0\xA0\x80", U"\x800", true},
      {"hangul", "\xEA\xB0\x80", U"\xAC00", true},
      {"last before surrogates", "\xED\x9F\xBF", U"\xD7FF", true},
      {"first after surrogates", "\xEE\x80\x80", U"\xE000", true},
      {"encoded U+FFFD", "\xEF\xBF\xBD", U"\xFFFD", true},
      {"four-byte minimum", "\xF0\x90\x80\x80", U"\x10000", true},
      {"maximum", "\xF4\x8F\xBF\xBF", U"\x10FFFF", true},
      {"overlong 2-byte NUL", "\xC0\x80", U"\xFFFD\xFFFD", false},
      {"overlong 2-byte", "\xC1\xBF", U"\xFFFD\xFFFD", false},
      {"overlong 3-byte", "\xE0\x9F\xBF", U"\xFFFD\xFFFD\xFFFD", false},
      {"overlong 4-byte", "\xF0\x8F\xBF\xBF", U"\xFFFD\xFFFD\xFFFD\xFFFD", false},
      {"high surrogate", "\xED\xA0\x80", U"\xFFFD\xFFFD\xFFFD", false},
      {"low surrogate", "\xED\xBF\xBF", U"\xFFFD\xFFFD\xFFFD", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", U"\xFFFD\xFFFD\xFFFD\xFFFD", false},
      {"F5 lead", "\xF5\x80\x80\x80", U"\xFFFD\xFFFD\xFFFD\xFFFD", false},
      {"truncated at end", "a\xE2\x82", U"a\xFFFD\xFFFD", false},
      {"truncated before ascii",
       "\xF0\x9F\x98"
       "b",
       U"\xFFFD\xFFFD\xFFFD"
       "b",
       false},
      {"lone continuation",
       "\x80"
       "c",
       U"\xFFFD"
       "c",
       false},
      {"invalid byte", "\xFF\xFE", U"\xFFFD\xFFFD", false},
      {"valid after malformed", "\xC3\xEA\xB0\x80", U"\xFFFD\xAC00", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decode_all(c.bytes), c.expected);
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid);
    // Conversion to UTF-16 must replace exactly as the decoder does.
    std::string reencoded;
    // Re-encoding the expected code points gives the bytes that both lossy routes below must
    // match.
    for (char32_t cp : c.expected) append_utf8(reencoded, cp);
    // utf16_to_utf8 is the strict converter and returns an optional. It succeeds here because
    // utf8_to_utf16 has already turned each bad byte into a real U+FFFD unit.
    EXPECT_EQ(utf16_to_utf8(utf8_to_utf16(c.bytes)), reencoded);
    EXPECT_EQ(utf8_lossy(c.bytes), reencoded);
  }
}

// The byte that would complete the sequence lies in memory just past the two-byte view, so a
// decoder that read beyond size() would wrongly complete the character.
TEST(Utf8, NeverReadsPastTheView) {
  const std::string_view euro = "\xE2\x82\xAC";
  EXPECT_EQ(decode_all(euro.substr(0, 2)), U"\xFFFD\xFFFD");
  EXPECT_FALSE(is_valid_utf8(euro.substr(0, 2)));
  EXPECT_EQ(to_lower(euro.substr(0, 2)), kFFFD + kFFFD);
}

TEST(Utf16, ABlockIsReadUpToItsFirstZeroAndNeverPastItsEnd) {
  struct Case {
    std::u16string units;  // the whole block, zeros included
    std::u16string_view text;
  } cases[] = {
      {std::u16string(u"ab\0cd", 5), u"ab"},
      {u"abc", u"abc"},  // no terminating zero: the block's end stops it
      {u"가나", u"가나"},
      {std::u16string(1, u'\0'), u""},
      {u"", u""},
  };
  for (const Case& c : cases) {
    // A block of exactly its size, so that a read past it is caught.
    auto block = std::make_unique<char16_t[]>(c.units.size());
    std::copy(c.units.begin(), c.units.end(), block.get());
    // The read stops at the first zero unit or at the given count, whichever comes first. For
    // "abc" only the count stops it.
    EXPECT_EQ(utf16_in_block(block.get(), c.units.size()), c.text);
  }
  // A null block gives an empty view, whatever count is passed.
  EXPECT_EQ(utf16_in_block(nullptr, 4), u"");
}

// At the end of input next_code_point returns false and leaves pos and cp as they were. decode_all
// relies on this for its final check on pos.
TEST(Utf8, NextCodePointStopsAtEnd) {
  std::size_t pos = 1;
  char32_t cp = U'x';
  EXPECT_FALSE(next_code_point("a", pos, cp));
  EXPECT_EQ(pos, 1u);
  EXPECT_EQ(cp, U'x');
}

TEST(Utf8, EveryScalarValueRoundTripsThroughUtf8AndUtf16) {
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    // Jumps over U+D800..U+DFFF, which are not scalar values; append_utf8 replaces them, as the
    // next test shows.
    if (cp == 0xD800) cp = 0xE000;
    std::string utf8;
    append_utf8(utf8, cp);
    // For example, U+07FF takes two bytes, U+0800 and U+AC00 take three, and U+10000 takes four.
    const std::size_t expected_length = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    std::size_t pos = 0;
    char32_t decoded = 0;
    const std::u16string utf16 = utf8_to_utf16(utf8);
    const auto back = utf16_to_utf8(utf16);
    // All checks are folded into one condition, and FAIL returns at the first bad value, so a
    // broken table gives one report instead of a million.
    if (utf8.size() != expected_length || !next_code_point(utf8, pos, decoded) || decoded != cp || pos != utf8.size() ||
        !is_valid_utf8(utf8) || utf16.size() != (cp < 0x10000 ? 1u : 2u) || back != utf8) {
      FAIL() << "U+" << std::hex << static_cast<unsigned long>(cp);
    }
  }
}

TEST(Utf8, AppendReplacesNonScalarValues) {
  for (char32_t cp : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}, char32_t{0xFFFFFFFF}}) {
    std::string out = "a";
    append_utf8(out, cp);
    EXPECT_EQ(out, "a" + kFFFD) << std::hex << static_cast<unsigned long>(cp);
  }
}

TEST(Utf16, PairsSurrogatesAndReplacesUnpairedOnes) {
  struct Case {
    const char* name;
    std::u16string utf16;
    std::string lossy;
    bool valid;
  };
  // In "high then pair" the first D800 is followed by another high unit, so only that unit is
  // replaced and D800 DC00 still pairs into U+10000. A reversed pair gives two replacements
  // because a low unit cannot open a pair.
  const Case cases[] = {
      {"empty", {}, "", true},
      {"bmp", {0x0041, 0xAC00}, "A\xEA\xB0\x80", true},
      {"pair", {0xD83D, 0xDE00}, "\xF0\x9F\x98\x80", true},
      {"last pair", {0xDBFF, 0xDFFF}, "\xF4\x8F\xBF\xBF", true},
      {"real U+FFFD", {0xFFFD}, kFFFD, true},
      {"high at end", {0x0061, 0xD800}, "a" + kFFFD, false},
      {"high before ascii", {0xD800, 0x0062}, kFFFD + "b", false},
      {"lone low", {0x0061, 0xDC00, 0x0062}, "a" + kFFFD + "b", false},
      {"reversed pair", {0xDC00, 0xD800}, kFFFD + kFFFD, false},
      {"high then pair", {0xD800, 0xD800, 0xDC00}, kFFFD + "\xF0\x90\x80\x80", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(utf16_to_utf8_lossy(c.utf16), c.lossy);
    const auto strict = utf16_to_utf8(c.utf16);
    EXPECT_EQ(strict.has_value(), c.valid);
    if (c.valid) {
      EXPECT_EQ(*strict, c.lossy);
      // Valid UTF-16 must come back unit for unit from its UTF-8.
      EXPECT_EQ(utf8_to_utf16(c.lossy), c.utf16);
    }
  }
}

// WTF-8 writes an unpaired surrogate as its own three-byte form, so the exact units can be
// restored, and a real pair still becomes four bytes. Only the display conversion turns each lone
// surrogate into U+FFFD.
TEST(Wtf8, KeepsUnpairedSurrogatesExactAndOrdinaryTextAsItIs) {
  const std::string high = "\xED\xA0\x80";  // U+D800 written alone
  const std::string low = "\xED\xBF\xBF";   // U+DFFF written alone
  struct Case {
    const char* name;
    std::u16string utf16;
    std::string wtf8;
    std::string shown;
  };
  // U+D7A3 also begins with ED, so a surrogate can only be told apart by its second byte.
  const Case cases[] = {
      {"ascii and hangul", {0x0061, 0xAC00}, "a\xEA\xB0\x80", "a\xEA\xB0\x80"},
      {"hangul next to the surrogates", {0xD7A3}, "\xED\x9E\xA3", "\xED\x9E\xA3"},
      {"pair", {0xD83D, 0xDE00}, "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"high in a name", {0x0061, 0xD800, 0x0062}, "a" + high + "b", "a" + kFFFD + "b"},
      {"low at the end", {0x0061, 0xDFFF}, "a" + low, "a" + kFFFD},
      {"reversed pair", {0xDFFF, 0xD800}, low + high, kFFFD + kFFFD},
      {"high then pair", {0xD800, 0xD800, 0xDC00}, high + "\xF0\x90\x80\x80", kFFFD + "\xF0\x90\x80\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(utf16_to_wtf8(c.utf16), c.wtf8);
    EXPECT_EQ(wtf8_to_utf16(c.wtf8), c.utf16);
    EXPECT_EQ(wtf8_to_utf8_lossy(c.wtf8), c.shown);
    // Both display routes must show the same text for the same units.
    EXPECT_EQ(utf16_to_utf8_lossy(c.utf16), c.shown);
  }
  // Other malformed bytes read as they always do.
  EXPECT_EQ(wtf8_to_utf16("a\xFF\xED\xA0"), (std::u16string{u'a', 0xFFFD, 0xFFFD, 0xFFFD}));
  EXPECT_EQ(wtf8_to_utf8_lossy("a\xFF"), "a" + kFFFD);
}

// A UTF-8-encoded surrogate (ED A0 80) is replaced byte by byte with three U+FFFD units, so UTF-8
// input never yields a lone surrogate, unlike wtf8_to_utf16.
TEST(Utf16, MalformedUtf8BecomesReplacementUnits) {
  EXPECT_EQ(utf8_to_utf16("a\xFF\xF0\x9F\x98\x80\xED\xA0\x80"),
            (std::u16string{u'a', 0xFFFD, 0xD83D, 0xDE00, 0xFFFD, 0xFFFD, 0xFFFD}));
}

// The full mapping can change length: İ becomes 'i' plus a combining dot above. Σ becomes ς only
// when a cased letter comes before it, with case-ignorable characters skipped, and no cased letter
// follows it. Digits are neither cased nor ignorable.
TEST(ToLower, MapsFullLowerCaseWithFinalSigma) {
  struct Case {
    std::string in;
    std::string out;
  };
  // Trace of "ΣΣ": the first Σ has nothing cased before it and gives σ; the second has Σ before it
  // and nothing after, so it gives ς. In "Α\xFFΣ" the bad byte becomes U+FFFD, which ends the
  // backward search, so the result is σ.
  const Case cases[] = {
      {"", ""},
      {"Hello, World 09!", "hello, world 09!"},
      {"한글 검색 가나다", "한글 검색 가나다"},
      {"ÀÉÎÕÜ ß Þ", "àéîõü ß þ"},
      {"Ÿ", "ÿ"},                                 // Latin Extended to Latin-1
      {"ĀĂĄĆ", "āăąć"},                           // alternating pairs
      {"\u2126\u212A \u212B", "\u03C9k \u00E5"},  // ohm, kelvin, angstrom signs
      {"ＡＢＣ", "ａｂｃ"},                       // fullwidth
      {"ⅫⅧ", "ⅻⅷ"},                               // letter numbers have case
      {"ᲐᲑ", "აბ"},                           // Georgian Mtavruli
      {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8"},   // Deseret, outside the BMP
      {"İ", "i\xCC\x87"},
      {"İSTANBUL", "i\xCC\x87stanbul"},
      {"ΟΔΟΣ", "οδος"},
      {"Σ", "σ"},
      {"ΣΑ", "σα"},
      {"ΑΣΑ", "ασα"},
      {"ΣΣ", "σς"},
      {"ΟΔΟΣ ΟΔΟΣ.", "οδος οδος."},
      {"AΣ", "aς"},                  // any cased letter counts, not only Greek
      {"Α'Σ", "α'ς"},                // ignorable before
      {"ΑΣ\xCC\x81", "ας\xCC\x81"},  // ignorable after, then end
      {"ΑΣ'Α", "ασ'α"},              // ignorable after, then cased
      {"1Σ", "1σ"},
      {"ΑΣ1", "ας1"},
      {"Α\xFFΣ", "α" + kFFFD + "σ"},  // malformed input is U+FFFD, not cased
      {"A\xC0"
       "B",
       "a" + kFFFD + "b"},
  };
  for (const Case& c : cases) EXPECT_EQ(to_lower(c.in), c.out) << c.in;
}

// Only A-Z change. Other letters and even malformed bytes pass through untouched, whereas to_lower
// replaces malformed bytes.
TEST(AsciiLower, LowersOnlyAsciiLetters) {
  EXPECT_EQ(ascii_lower("AZaz@[`{ 09"), "azaz@[`{ 09");
  EXPECT_EQ(ascii_lower("ÀÉ İ Σ"), "ÀÉ İ Σ");
  EXPECT_EQ(ascii_lower("Q\xFFZ\xC0"), "q\xFFz\xC0");
}

// The White_Space property makes NEL, NBSP, ideographic space and the line and paragraph
// separators trim and split. ZWSP, BOM, U+180E and 0x1F do not, and malformed bytes stay as
// ordinary text.
TEST(WhiteSpace, TrimAndSplitUseTheWhiteSpaceProperty) {
  struct Case {
    std::string in;
    std::string trimmed;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"", "", {}},
      {" \t\r\n\v\f", "", {}},
      {"\u3000\u00A0 가나\u3000다\u2028", "가나\u3000다", {"가나", "다"}},
      {"a\u0085b\u2029\u205F", "a\u0085b", {"a", "b"}},
      {"x\u1680\u2000\u200A\u202Fy", "x\u1680\u2000\u200A\u202Fy", {"x", "y"}},
      // Not White_Space: ZWSP, BOM, Mongolian vowel separator, ASCII separators.
      {"\u200Bx\uFEFF", "\u200Bx\uFEFF", {"\u200Bx\uFEFF"}},
      {"\u180E \x1F", "\u180E \x1F", {"\u180E", "\x1F"}},
      {" \xFF a\xC3", "\xFF a\xC3", {"\xFF", "a\xC3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    const std::string_view in = c.in;
    const std::string_view trimmed = trim(in);
    EXPECT_EQ(trimmed, c.trimmed);
    const auto pieces = split_white_space(in);
    EXPECT_EQ(std::vector<std::string>(pieces.begin(), pieces.end()), c.pieces);
    // Results are views into the input, not copies.
    if (!pieces.empty()) {
      // The first piece must start where the trimmed text starts and the last must end where it
      // ends, which holds only for slices of one buffer.
      EXPECT_EQ(pieces.front().data(), trimmed.data());
      EXPECT_EQ(pieces.back().data() + pieces.back().size(), trimmed.data() + trimmed.size());
    }
  }
}

// Numeric covers decimal digits, letter numbers and other numbers alike, so ½ and ² count, and a
// letter number such as U+2167 is both alphabetic and numeric.
TEST(Properties, SpotChecks) {
  struct Case {
    char32_t cp;
    bool white_space;
    bool alphabetic;
    bool numeric;
  };
  const Case cases[] = {
      {U'가', false, true, false},     {0xD7A3, false, true, false},  // Hangul syllables
      {0x1100, false, true, false},    {0x11A8, false, true, false},  // conjoining jamo
      {0x3131, false, true, false},    {U'Z', false, true, false},     {0x00AA, false, true, false},
      {0x0345, false, true, false},  // ª, combining ypogegrammeni
      {0x20000, false, true, false},   {U'٣', false, false, true},     {U'7', false, false, true},
      {0xFF10, false, false, true},    {0x1D7CE, false, false, true},  {0x00BD, false, false, true},  // math digit, ½
      {0x00B2, false, false, true},    {0x2167, false, true, true},  // ², Roman numeral eight
      {0x3007, false, true, true},     {U'_', false, false, false},    {0x0301, false, false, false},
      {0x200B, false, false, false},   {0x1F600, false, false, false}, {0xE000, false, false, false},
      {0x10FFFF, false, false, false}, {0x001F, false, false, false},  {U' ', true, false, false},
      {0x0085, true, false, false},    {0x00A0, true, false, false},   {0x2028, true, false, false},
      {0x3000, true, false, false},    {0x180E, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<unsigned long>(c.cp));
    EXPECT_EQ(is_white_space(c.cp), c.white_space);
    EXPECT_EQ(is_alphabetic(c.cp), c.alphabetic);
    EXPECT_EQ(is_numeric(c.cp), c.numeric);
    // is_alphanumeric must be exactly the OR of the two flags.
    EXPECT_EQ(is_alphanumeric(c.cp), c.alphabetic || c.numeric);
  }
}

}  // namespace
}  // namespace virtak
