/*
 * Assembles PNG files byte by byte for decoder tests. png_scanlines turns a PngPicture's pixels
 * into filter-0 lines, pass by pass under Adam7, and packs sub-byte samples. png_file wraps those
 * bytes in order: the signature, IHDR, optional PLTE and tRNS, the caller's chunks around a single
 * IDAT, then IEND. IDAT holds a zlib stream of stored deflate blocks with a computed Adler-32, and
 * each chunk ends with a CRC-32 over its type and data.
 */
#include "support/png_builder.h"

#include <algorithm>
#include <array>

namespace virtak::test {
namespace {

void put_be32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

std::uint32_t crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : bytes) {
    crc ^= c;
    // Bitwise reflected CRC-32. 0u - (crc & 1) is all ones only when the low bit is set, so the
    // polynomial is XORed in just then.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::uint32_t adler32(std::string_view bytes) {
  std::uint32_t a = 1, b = 0;
  for (unsigned char c : bytes) {
    // Both sums are reduced modulo 65521, the largest prime below 65536, after every byte.
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

std::string chunk(std::string_view type, std::string_view data) {
  std::string out;
  put_be32(out, static_cast<std::uint32_t>(data.size()));
  std::string body(type);
  body += data;
  out += body;
  put_be32(out, crc32(body));
  return out;
}

// zlib with stored blocks only.
std::string zlib_stored(std::string_view data) {
  // 0x78 0x01 names deflate with a 32K window; as a 16-bit number it is 30721 = 31 × 991, the
  // multiple of 31 zlib requires.
  std::string out = "\x78\x01";
  std::size_t at = 0;
  // A do-while, so empty data still yields one final stored block of length 0.
  do {
    const std::size_t n = std::min<std::size_t>(data.size() - at, 65535);
    const bool last = at + n == data.size();
    // The block header byte has BFINAL in bit 0 and BTYPE 00 for stored. LEN and its complement
    // NLEN follow, low byte first.
    out.push_back(last ? 1 : 0);
    const auto len = static_cast<std::uint16_t>(n), nlen = static_cast<std::uint16_t>(~len);
    out += {static_cast<char>(len & 0xFF), static_cast<char>(len >> 8), static_cast<char>(nlen & 0xFF),
            static_cast<char>(nlen >> 8)};
    out += data.substr(at, n);
    at += n;
  } while (at < data.size());
  put_be32(out, adler32(data));
  return out;
}

// One line of the given pixels, packed most significant bits first.
std::string line(const PngPicture& p, const std::vector<const std::vector<std::uint16_t>*>& pixels) {
  std::string out(1, '\0');  // filter type 0
  if (p.depth == 16) {
    for (const auto* px : pixels) {
      for (std::uint16_t s : *px) out += {static_cast<char>(s >> 8), static_cast<char>(s & 0xFF)};
    }
    return out;
  }
  unsigned acc = 0, bits = 0;
  for (const auto* px : pixels) {
    for (std::uint16_t s : *px) {
      // Each sample is masked to depth bits and shifted in. At depth 2 the samples 3, 0, 1, 2 pack
      // into 0b11000110.
      acc = (acc << p.depth) | (s & ((1u << p.depth) - 1));
      bits += p.depth;
      if (bits == 8) {
        out.push_back(static_cast<char>(acc));
        acc = bits = 0;
      }
    }
  }
  // A partial last byte is padded with zero bits on the right: three 2-bit samples fill 6 bits and
  // are shifted left by 2.
  if (bits > 0) out.push_back(static_cast<char>(acc << (8 - bits)));
  return out;
}

}  // namespace

std::string png_scanlines(const PngPicture& p) {
  struct Pass {
    std::uint32_t x0, y0, dx, dy;
  };
  static constexpr std::array<Pass, 7> kAdam7{
      {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}};
  const std::vector<Pass> passes =
      p.interlaced ? std::vector<Pass>(kAdam7.begin(), kAdam7.end()) : std::vector<Pass>{{0, 0, 1, 1}};
  std::string out;
  for (const Pass& pass : passes) {
    for (std::uint32_t y = pass.y0; y < p.height; y += pass.dy) {
      std::vector<const std::vector<std::uint16_t>*> row;
      for (std::uint32_t x = pass.x0; x < p.width; x += pass.dx) row.push_back(&p.pixels[y * p.width + x]);
      if (!row.empty()) out += line(p, row);  // an empty pass has no lines at all
    }
  }
  return out;
}

std::string png_file(const PngPicture& h, std::string_view scanlines, const PngChunks& after_data,
                     const PngChunks& before_data) {
  std::string ihdr;
  put_be32(ihdr, h.width);
  put_be32(ihdr, h.height);
  // After width and height come depth, colour type, compression 0, filter 0 and the interlace
  // method.
  ihdr += {static_cast<char>(h.depth), static_cast<char>(h.colour), 0, 0, static_cast<char>(h.interlaced ? 1 : 0)};
  std::string out = "\x89PNG\r\n\x1a\n";
  out += chunk("IHDR", ihdr);
  if (!h.palette.empty()) out += chunk("PLTE", h.palette);
  if (!h.transparency.empty()) out += chunk("tRNS", h.transparency);
  for (const auto& [type, data] : before_data) out += chunk(type, data);
  out += chunk("IDAT", zlib_stored(scanlines));
  for (const auto& [type, data] : after_data) out += chunk(type, data);
  out += chunk("IEND", "");
  return out;
}

std::string solid_png(std::uint32_t width, std::uint32_t height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  PngPicture p;
  p.width = width;
  p.height = height;
  // Every pixel gets the same three samples, matching PngPicture's defaults of colour type 2 at
  // depth 8.
  p.pixels.assign(std::size_t{width} * height, {r, g, b});
  return png_file(p);
}

}  // namespace virtak::test
