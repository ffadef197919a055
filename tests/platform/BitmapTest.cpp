/*
 * Checks DecodeBmp against BMP files that are put together byte by byte in memory, so each
 * expected pixel can be worked out by hand. Small writers append little-endian numbers, a builder
 * lays out headers, masks, palette and pixel data from them, and tables of cases feed the results
 * to the decoder. Accepted files are compared by size and by their pixels, top row first.
 * Malformed or truncated files must give an empty optional.
 */
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

#include "platform/Bitmap.h"

namespace r10::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, as BMP stores its numbers; 2835, or 0x0B13, becomes 13 0B. Bits above the
// sixteenth are dropped.
void Put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// A BMP file with a 40-byte info header, the given palette (B, G, R, 0 per
// entry), optional bit-field masks and pixel data.
Bytes MakeBmp(std::int32_t width, std::int32_t height, std::uint16_t bits,
              std::uint32_t compression, const Bytes& palette, const Bytes& pixels,
              const std::vector<std::uint32_t>& masks = {}) {
  Bytes b;
  // Where the pixel data begins: after the 14-byte file header, the 40-byte info header, the masks
  // and the palette. With kPalette and no masks that is 54 + 16 = 70.
  const std::uint32_t offset =
      14 + 40 + static_cast<std::uint32_t>(masks.size() * 4 + palette.size());
  b.push_back('B');
  b.push_back('M');
  Put32(b, offset + static_cast<std::uint32_t>(pixels.size()));
  Put32(b, 0);
  Put32(b, offset);
  Put32(b, 40);
  Put32(b, static_cast<std::uint32_t>(width));
  // The cast keeps the two's complement bits, so -2 is written as FE FF FF FF. A negative height
  // marks an image stored from the top row down.
  Put32(b, static_cast<std::uint32_t>(height));
  Put16(b, 1);
  Put16(b, bits);
  Put32(b, compression);
  Put32(b, static_cast<std::uint32_t>(pixels.size()));
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, static_cast<std::uint32_t>(palette.size() / 4));
  Put32(b, 0);
  for (const std::uint32_t mask : masks)
    Put32(b, mask);
  b.insert(b.end(), palette.begin(), palette.end());
  b.insert(b.end(), pixels.begin(), pixels.end());
  return b;
}

// Black, white, red (0x0000FF as BGR bytes 00 00 FF), green.
const Bytes kPalette = {0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0};

// Pixel values hold red in the lowest byte and blue in the highest, the reverse of the usual
// RRGGBB notation.
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kBlue = 0xFF0000;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;

std::vector<std::uint32_t> Pixels(const Bitmap& bitmap) {
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x)
      pixels.push_back(bitmap.Pixel(x, y));
  }
  return pixels;
}

// One row of a table; Name identifies it when a check fails. The refused files have no image to
// compare, so they leave the sizes at 0 and Pixels empty.
struct Case {
  const char* Name;
  Bytes File;
  int Width;
  int Height;
  std::vector<std::uint32_t> Pixels;  // top row first
};

TEST(DecodeBmpTest, DecodesEveryLayoutALogoMayComeIn) {
  // Rows run bottom-up unless the height is negative. Packed pixels start at the high bits: 0x21
  // 0x30 gives the indexes 2, 1, 3, and 0xA0 gives 1, 0, 1 and five zeros. In RLE8 the literal of
  // three indexes has a padding byte to reach an even length. The delta starts at x 0 of row 1 and
  // leads to x 1 of row 2, and the pixels it skips stay at index 0, black. The RLE4 run of three
  // from 0x21 alternates 2, 1, 2.
  const Case cases[] = {
      {"24-bit bottom-up, rows padded to 4 bytes",
       MakeBmp(1, 2, 24, 0, {}, {0, 0, 255, 0, /* bottom: red */ 255, 0, 0, 0 /* top: blue */}),
       1,
       2,
       {kBlue, kRed}},
      {"24-bit top-down",
       MakeBmp(1, -2, 24, 0, {}, {0, 0, 255, 0, 255, 0, 0, 0}),
       1,
       2,
       {kRed, kBlue}},
      {"32-bit",
       MakeBmp(2, 1, 32, 0, {}, {0, 255, 0, 0, 255, 255, 255, 0}),
       2,
       1,
       {kGreen, kWhite}},
      {"8-bit palette, width 3 padded",
       MakeBmp(3, 1, 8, 0, kPalette, {2, 3, 1, 0}),
       3,
       1,
       {kRed, kGreen, kWhite}},
      {"4-bit palette",
       MakeBmp(3, 1, 4, 0, kPalette, {0x21, 0x30, 0, 0}),
       3,
       1,
       {kRed, kWhite, kGreen}},
      {"1-bit palette",
       MakeBmp(9, 1, 1, 0, kPalette, {0xA0, 0x80, 0, 0}),
       9,
       1,
       {kWhite, kBlack, kWhite, kBlack, kBlack, kBlack, kBlack, kBlack, kWhite}},
      {"16-bit 5-5-5", MakeBmp(2, 1, 16, 0, {}, {0x00, 0x7C, 0x1F, 0x00}), 2, 1, {kRed, kBlue}},
      {"16-bit 5-6-5 bit fields",
       MakeBmp(1, 1, 16, 3, {}, {0xE0, 0x07, 0, 0}, {0xF800, 0x07E0, 0x001F}),
       1,
       1,
       {kGreen}},
      {"RLE8: run, literal, end of line, delta, end of bitmap",
       MakeBmp(5, 3, 8, 1, kPalette,
               {2, 2, 0, 3, 3, 1, 3, 0, /* row 0: red red, then green white green */
                0, 0,                   /* end of line */
                0, 2, 1, 1,             /* delta: one right, one up */
                1, 3,                   /* row 2, x 1: green */
                0, 1}),
       5,
       3,
       {kBlack, kGreen, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kRed, kRed,
        kGreen, kWhite, kGreen}},
      {"RLE4: run of alternating pixels and a literal",
       MakeBmp(6, 1, 4, 2, kPalette, {3, 0x21, 0, 3, 0x31, 0x20, 0, 1}),
       6,
       1,
       {kRed, kWhite, kRed, kGreen, kWhite, kRed}},
  };
  for (const Case& c : cases) {
    const auto bitmap = DecodeBmp(c.File);
    // Must be an ASSERT, because the lines below dereference the optional.
    ASSERT_TRUE(bitmap.has_value()) << c.Name;
    EXPECT_EQ(bitmap->Width(), c.Width) << c.Name;
    EXPECT_EQ(bitmap->Height(), c.Height) << c.Name;
    EXPECT_EQ(Pixels(*bitmap), c.Pixels) << c.Name;
  }
}

TEST(DecodeBmpTest, ReadsTheOldCoreHeader) {
  // The 12-byte header has 16-bit fields, here width, height, planes and depth, all 1, and its
  // palette entries take three bytes instead of four. The pixel byte 0x80 has its top bit set,
  // which picks entry 1, red.
  Bytes b = {'B', 'M'};
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, 14 + 12 + 6);
  Put32(b, 12);
  Put16(b, 1);
  Put16(b, 1);
  Put16(b, 1);
  Put16(b, 1);
  b.insert(b.end(), {0, 0, 0, 0, 0, 255});  // two 3-byte palette entries: black, red
  b.insert(b.end(), {0x80, 0, 0, 0});
  const auto bitmap = DecodeBmp(b);
  ASSERT_TRUE(bitmap.has_value());
  EXPECT_EQ(bitmap->Pixel(0, 0), kRed);
}

TEST(DecodeBmpTest, HostileBytesGiveNothing) {
  // The sizes are chosen to miss by a clear margin: a 4 by 4 image at 24 bits needs 4 * 12 = 48
  // bytes and gets 20, and the indexes 9 and 7 point past a palette of four. The unfinished RLE
  // data fills one of two rows and lacks the closing 0, 1.
  const Case cases[] = {
      {"not a bitmap", Bytes{'G', 'I', 'F', '8', '9', 'a'}, 0, 0, {}},
      {"empty", Bytes{}, 0, 0, {}},
      {"zero width", MakeBmp(0, 1, 24, 0, {}, {0, 0, 0, 0}), 0, 0, {}},
      {"zero height", MakeBmp(1, 0, 24, 0, {}, {}), 0, 0, {}},
      {"negative width", MakeBmp(-1, 1, 24, 0, {}, {0, 0, 0, 0}), 0, 0, {}},
      {"more pixels than a logo could have", MakeBmp(100000, 100000, 24, 0, {}, {}), 0, 0, {}},
      {"pixel data cut short", MakeBmp(4, 4, 24, 0, {}, Bytes(20, 0)), 0, 0, {}},
      {"palette index past the palette", MakeBmp(1, 1, 8, 0, kPalette, {9, 0, 0, 0}), 0, 0, {}},
      {"RLE run past the palette", MakeBmp(2, 1, 8, 1, kPalette, {2, 7, 0, 1}), 0, 0, {}},
      {"RLE without its end", MakeBmp(2, 2, 8, 1, kPalette, {2, 1}), 0, 0, {}},
      {"unknown compression", MakeBmp(1, 1, 24, 4, {}, {0, 0, 0, 0}), 0, 0, {}},
      {"unsupported depth", MakeBmp(1, 1, 2, 0, kPalette, {0, 0, 0, 0}), 0, 0, {}},
      {"bit fields with an empty mask",
       MakeBmp(1, 1, 16, 3, {}, {0, 0, 0, 0}, {0, 0x07E0, 0x1F}),
       0,
       0,
       {}},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(DecodeBmp(c.File).has_value()) << c.Name;
}

TEST(DecodeBmpTest, EveryTruncationOfAValidFileIsRefusedWithoutReadingPastIt) {
  const Bytes whole = MakeBmp(3, 2, 8, 0, kPalette, {1, 2, 3, 0, 3, 2, 1, 0});
  // Without this check the loop would prove nothing, since a file that is invalid as a whole would
  // be refused at every length too.
  ASSERT_TRUE(DecodeBmp(whole).has_value());
  // Covers each length from 0 to one byte short of the whole. The longest prefix lacks only the
  // padding byte of the last row, and even that must be refused.
  for (std::size_t length = 0; length < whole.size(); ++length) {
    // A copy of exactly `length` bytes, so the sanitizer sees any over-read.
    const Bytes prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_FALSE(DecodeBmp(prefix).has_value()) << length;
  }
}

}  // namespace
}  // namespace r10::platform
