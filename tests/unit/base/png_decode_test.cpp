#include "base/png_decode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/png_builder.h"

namespace virtak {
namespace {

using test::PngPicture;
using Pixels = std::vector<std::vector<std::uint16_t>>;
using Bytes = std::vector<std::uint8_t>;

PngPicture picture(std::uint32_t width, std::uint32_t height, std::uint8_t colour, std::uint8_t depth, Pixels pixels) {
  PngPicture p;
  p.width = width;
  p.height = height;
  p.colour = colour;
  p.depth = depth;
  p.pixels = std::move(pixels);
  return p;
}

PngPicture with(PngPicture p, std::string palette, std::string transparency) {
  p.palette = std::move(palette);
  p.transparency = std::move(transparency);
  return p;
}

// A 5 x 5 RGB picture whose every pixel differs: each Adam7 pass holds some.
Pixels gradient() {
  Pixels out;
  for (std::uint16_t y = 0; y < 5; ++y) {
    for (std::uint16_t x = 0; x < 5; ++x)
      out.push_back({std::uint16_t(x * 40), std::uint16_t(y * 40), std::uint16_t(x + y)});
  }
  return out;
}

Bytes gradient_rgba() {
  Bytes out;
  for (const auto& px : gradient())
    out.insert(out.end(), {Bytes::value_type(px[0]), Bytes::value_type(px[1]), Bytes::value_type(px[2]), 255});
  return out;
}

TEST(PngDecode, ExpandsEveryColourTypeAndDepthToRgba) {
  PngPicture interlaced = picture(5, 5, 2, 8, gradient());
  interlaced.interlaced = true;
  PngPicture lone = picture(1, 1, 0, 8, {{77}});
  lone.interlaced = true;  // passes 2 to 7 hold no pixel at all

  const struct Case {
    const char* name;
    PngPicture png;
    Bytes rgba;
  } cases[] = {
      {"grey 8", picture(2, 1, 0, 8, {{0}, {200}}), {0, 0, 0, 255, 200, 200, 200, 255}},
      {"grey 1", picture(3, 1, 0, 1, {{1}, {0}, {1}}), {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
      {"grey 4", picture(2, 1, 0, 4, {{3}, {15}}), {51, 51, 51, 255, 255, 255, 255, 255}},
      {"grey 16", picture(1, 1, 0, 16, {{0xA0FF}}), {0xA0, 0xA0, 0xA0, 255}},
      {"grey 8 with tRNS",
       with(picture(2, 1, 0, 8, {{7}, {9}}), "", std::string("\0\x07", 2)),
       {7, 7, 7, 0, 9, 9, 9, 255}},
      {"grey 2 with tRNS",
       with(picture(2, 1, 0, 2, {{1}, {2}}), "", std::string("\0\x01", 2)),
       {0x55, 0x55, 0x55, 0, 0xAA, 0xAA, 0xAA, 255}},
      {"grey and alpha 8", picture(1, 1, 4, 8, {{10, 20}}), {10, 10, 10, 20}},
      {"grey and alpha 16", picture(1, 1, 4, 16, {{0x1234, 0xABCD}}), {0x12, 0x12, 0x12, 0xAB}},
      {"RGB 8", picture(1, 1, 2, 8, {{1, 2, 3}}), {1, 2, 3, 255}},
      {"RGB 16", picture(1, 1, 2, 16, {{0x0102, 0x0304, 0x0506}}), {1, 3, 5, 255}},
      {"RGB 8 with tRNS",
       with(picture(2, 1, 2, 8, {{1, 2, 3}, {1, 2, 4}}), "", std::string("\0\1\0\2\0\3", 6)),
       {1, 2, 3, 0, 1, 2, 4, 255}},
      {"RGB 16 with tRNS",
       with(picture(2, 1, 2, 16, {{0x0102, 0x0304, 0x0506}, {0x0102, 0x0304, 0x0507}}), "", "\1\2\3\4\5\6"),
       {1, 3, 5, 0, 1, 3, 5, 255}},
      {"RGBA 8", picture(1, 1, 6, 8, {{1, 2, 3, 4}}), {1, 2, 3, 4}},
      {"RGBA 16", picture(1, 1, 6, 16, {{0xFF00, 0x8000, 0x0100, 0x7FFF}}), {0xFF, 0x80, 0x01, 0x7F}},
      {"palette 8",
       with(picture(2, 1, 3, 8, {{1}, {0}}), "\x0a\x14\x1e\x28\x32\x3c", ""),
       {40, 50, 60, 255, 10, 20, 30, 255}},
      // Entries past the end of the transparency chunk stay opaque.
      {"palette 2 with tRNS",
       with(picture(3, 1, 3, 2, {{0}, {2}, {1}}), "\1\1\1\2\2\2\3\3\3", "\x80"),
       {1, 1, 1, 0x80, 3, 3, 3, 255, 2, 2, 2, 255}},
      {"Adam7", interlaced, gradient_rgba()},
      {"Adam7 single pixel", lone, {77, 77, 77, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<RgbaImage> image = decode_png_rgba(test::png_file(c.png));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, c.png.width);
    EXPECT_EQ(image->height, c.png.height);
    EXPECT_EQ(image->pixels, c.rgba);
  }
}

TEST(PngDecode, AnimatedShowsItsFirstFrame) {
  const PngPicture still = picture(1, 1, 2, 8, {{9, 8, 7}});
  // Frame chunks of another picture after the first frame's data.
  const std::string file = test::png_file(still, test::png_scanlines(still),
                                          {{"fcTL", std::string(26, '\0')}, {"fdAT", std::string(8, '\1')}});
  const std::optional<RgbaImage> image = decode_png_rgba(file);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->pixels, (Bytes{9, 8, 7, 255}));
}

// Image data may be split over several chunks, empty ones included; the
// decoder copied an empty first one into a buffer it had not made yet.
TEST(PngDecode, EmptyDataChunksAreNothing) {
  const PngPicture still = picture(1, 1, 2, 8, {{9, 8, 7}});
  const test::PngChunks empty_data = {{"IDAT", ""}};
  const test::PngChunks two_empty = {{"IDAT", ""}, {"IDAT", ""}};
  const struct {
    const char* name;
    test::PngChunks before, after;
  } cases[] = {
      {"empty chunk first", empty_data, {}},
      {"two empty chunks first", two_empty, {}},
      {"empty chunk last", {}, empty_data},
      {"empty chunks around", empty_data, two_empty},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<RgbaImage> image =
        decode_png_rgba(test::png_file(still, test::png_scanlines(still), c.after, c.before));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->pixels, (Bytes{9, 8, 7, 255}));
  }
  // An empty chunk cut off before its checksum, alone or after a whole empty
  // one: nothing to decode, and nothing copied into a missing buffer.
  const std::string header = test::png_file(still).substr(0, 8 + 25);
  const std::string cut_empty("\0\0\0\0IDAT", 8);
  EXPECT_FALSE(decode_png_rgba(header + cut_empty).has_value());
  EXPECT_FALSE(decode_png_rgba(header + cut_empty + "\x35\xAF\x06\x1E" + cut_empty).has_value());
}

TEST(PngDecode, RefusesWhatIsNotAWholePng) {
  const std::string good = test::solid_png(3, 2, 10, 20, 30);
  ASSERT_TRUE(decode_png_rgba(good).has_value());
  // Every cut before the closing chunk's type.
  for (std::size_t n = 0; n + 8 < good.size(); ++n) {
    EXPECT_FALSE(decode_png_rgba(std::string_view(good).substr(0, n)).has_value()) << n << " bytes";
  }
  static constexpr char kJpeg[] = "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xFF\xD9";
  const std::string jpeg(kJpeg, sizeof kJpeg - 1);
  EXPECT_FALSE(decode_png_rgba(jpeg).has_value());
  EXPECT_FALSE(decode_png_rgba("<html>not found</html>").has_value());
  // Lines shorter than the header promises.
  PngPicture header = picture(4, 4, 2, 8, {});
  EXPECT_FALSE(decode_png_rgba(test::png_file(header, std::string(4 * 13 - 1, '\0'))).has_value());
}

TEST(PngDecode, RefusesPicturesOverTheSizeLimitFromTheirHeader) {
  // One grey line as wide as the limit allows: 32 MiB once it is RGBA.
  constexpr std::uint32_t kWidest = kMaxPngRgbaBytes / 4;
  PngPicture line = picture(kWidest, 1, 0, 8, {});
  std::string data(1 + std::size_t{kWidest}, '\x40');
  data[0] = '\0';
  const std::optional<RgbaImage> widest = decode_png_rgba(test::png_file(line, data));
  ASSERT_TRUE(widest.has_value());
  EXPECT_EQ(widest->pixels.size(), kMaxPngRgbaBytes);

  line.width = kWidest + 1;
  data.push_back('\x40');
  EXPECT_FALSE(decode_png_rgba(test::png_file(line, data)).has_value());
  // Only the header: nothing of the promised gigabytes is ever allocated.
  EXPECT_FALSE(decode_png_rgba(test::png_file(picture(65535, 65535, 6, 16, {}), "")).has_value());
}

}  // namespace
}  // namespace virtak
