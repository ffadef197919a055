/*
 * Builds small bitmap files in memory and checks that DecodeBmp returns their pixels as RGB bytes,
 * top row first and without row padding, or throws Error. Bmp writes the headers and palette
 * through Put32 and appends the rows untouched, so each test supplies rows already padded to a
 * multiple of four bytes.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/Error.h"
#include "report/Bmp.h"

namespace r10::report {
namespace {

// Writes the low byte first. The string is not grown, so it must already hold four bytes from this
// position.
void Put32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A bitmap file: headers, an optional palette (BGRA) and the rows as given.
std::string Bmp(int width, int height, int bits, const std::vector<std::uint32_t>& palette,
                const std::string& rows) {
  // Fields not set below stay zero, among them the compression at offset 30, which means plain
  // pixels.
  std::string s(14 + 40, '\0');
  s[0] = 'B';
  s[1] = 'M';
  // The pixels start after the palette: with two colours at 14 + 40 + 8 = 62.
  Put32(s, 10, static_cast<std::uint32_t>(14 + 40 + palette.size() * 4));
  Put32(s, 14, 40);
  Put32(s, 18, static_cast<std::uint32_t>(width));
  // A negative height keeps its bit pattern, -2 as 0xFFFFFFFE, and tells the decoder that the top
  // row comes first.
  Put32(s, 22, static_cast<std::uint32_t>(height));
  s[26] = 1;
  s[28] = static_cast<char>(bits);
  Put32(s, 46, static_cast<std::uint32_t>(palette.size()));
  for (const std::uint32_t c : palette) {
    std::string entry(4, '\0');
    Put32(entry, 0, c);
    s += entry;
  }
  s += rows;
  Put32(s, 2, static_cast<std::uint32_t>(s.size()));
  return s;
}

TEST(BmpTest, DecodesTrueColourBottomUpAndTopDown) {
  // 2 x 2, 24 bits, rows padded to 8 bytes; bottom row first.
  const std::string rows = std::string("\x00\x00\xFF\x00\xFF\x00\0\0", 8) +  // bottom: red, green
                           std::string("\xFF\x00\x00\xFF\xFF\xFF\0\0", 8);   // top: blue, white
  const Picture p = DecodeBmp(Bmp(2, 2, 24, {}, rows));
  ASSERT_EQ(p.Width, 2);
  ASSERT_EQ(p.Height, 2);
  // Pixels are stored blue, green, red, so the bytes 00 00 FF come out as 255, 0, 0.
  EXPECT_EQ(p.Rgb, (std::vector<std::uint8_t>{0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 0}));
  const Picture t = DecodeBmp(Bmp(2, -2, 24, {}, rows));  // the same rows, top-down
  EXPECT_EQ(t.Rgb, (std::vector<std::uint8_t>{255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}));
}

TEST(BmpTest, DecodesPaletteImages) {
  // 3 x 1 with 4 bits per pixel: indexes 1, 0, 1.
  const Picture p =
      DecodeBmp(Bmp(3, 1, 4, {0x00FFFFFF, 0x000000FF}, std::string("\x10\x10\0\0", 4)));
  // The high half of a byte is the left pixel; the low half of the second byte lies past the width
  // and is ignored.
  EXPECT_EQ(p.Rgb, (std::vector<std::uint8_t>{0, 0, 255, 255, 255, 255, 0, 0, 255}));
  // 1 bit: 0b10100000 -> 1, 0, 1.
  const Picture m = DecodeBmp(Bmp(3, 1, 1, {0, 0x00FFFFFF}, std::string("\xA0\0\0\0", 4)));
  EXPECT_EQ(m.Rgb, (std::vector<std::uint8_t>{255, 255, 255, 0, 0, 0, 255, 255, 255}));
}

TEST(BmpTest, RejectsWhatItCannotRead) {
  // A readable file that two cases damage in a single place. The byte cut from its end is mere row
  // padding, and the file is still refused.
  const std::string good = Bmp(2, 2, 24, {}, std::string(16, '\0'));
  const struct {
    const char* Name;
    std::string Bytes;
  } cases[] = {
      {"empty", ""},
      {"not a bitmap", "PNG" + std::string(60, '\0')},
      {"truncated pixels", good.substr(0, good.size() - 1)},
      {"compressed",
       [&] {
         std::string s = good;
         s[30] = 1;  // BI_RLE8
         return s;
       }()},
      {"index past the palette", Bmp(1, 1, 8, {0}, std::string("\x05\0\0\0", 4))},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(DecodeBmp(c.Bytes), Error) << c.Name;
  }
}

}  // namespace
}  // namespace r10::report
