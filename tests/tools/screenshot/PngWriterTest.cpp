// The screenshot tool's PNG files, read back with zlib as a viewer would:
// the signature, every chunk's CRC, the header, and the pixels after
// undoing the row filters.
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include "PngWriter.h"
#include "platform/Error.h"
#include "support/TempFolder.h"

namespace r10::tool {
namespace {

// Checks the PNG encoder by decoding its output independently: Decode walks the chunks, joins the
// IDAT data, inflates it and undoes the row filters, so a test can compare plain RGB bytes with
// those it passed in. Noise supplies the same pseudo-random pixels on each run. Decode records
// problems as non-fatal expectations and still returns what it has read, so a test carries on with
// its own comparisons. Get32 reads big-endian numbers without a bounds check, so its callers must
// first make sure that four bytes are there.
std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
         (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

struct Decoded {
  int Width = 0, Height = 0;
  std::vector<std::uint8_t> Header;  // the IHDR data
  std::vector<std::string> Chunks;   // their types, in order
  std::vector<std::uint8_t> Rgb;
};

// A reader for what EncodePng writes (8-bit RGB, every filter type undone).
Decoded Decode(const std::vector<std::uint8_t>& png) {
  Decoded d;
  const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(png.size() >= 8 && std::equal(signature, signature + 8, png.begin()));
  std::vector<std::uint8_t> packed;
  // A chunk has 12 bytes besides its data: length, type and CRC, four each. The condition
  // therefore guarantees that the length and type can be read.
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = Get32(png, at);
    if (at + 12 + length > png.size()) {
      ADD_FAILURE() << "a chunk runs past the end of the file";
      break;
    }
    const std::uint8_t* chunk = png.data() + at;
    const std::string type(chunk + 4, chunk + 8);
    d.Chunks.push_back(type);
    const std::uint8_t* data = chunk + 8;
    // The CRC covers the type and the data but not the length field, hence the start at chunk + 4
    // and the extra 4 bytes.
    const uLong crc = crc32(0L, chunk + 4, length + 4);
    EXPECT_EQ(Get32(png, at + 8 + length), crc) << type;
    if (type == "IHDR") d.Header.assign(data, data + length);
    // One zlib stream may be split over several IDAT chunks, so the pieces are joined before
    // inflating.
    if (type == "IDAT") packed.insert(packed.end(), data, data + length);
    at += 12 + length;
  }
  if (d.Header.size() != 13) return d;
  d.Width = static_cast<int>(Get32(d.Header, 0));
  d.Height = static_cast<int>(Get32(d.Header, 4));
  const std::size_t stride = static_cast<std::size_t>(d.Width) * 3;
  // Each row is a filter byte followed by its pixels: a 3x2 picture has a stride of 9 and inflates
  // to 20 bytes.
  std::vector<std::uint8_t> raw((stride + 1) * d.Height);
  // Goes in as the room available and comes back as the bytes written, so the comparison below
  // catches a stream that ends early.
  uLongf rawSize = static_cast<uLongf>(raw.size());
  EXPECT_EQ(uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())),
            Z_OK);
  EXPECT_EQ(rawSize, raw.size());
  // The row above the first one counts as zeros.
  std::vector<std::uint8_t> prior(stride, 0);
  for (int y = 0; y < d.Height; ++y) {
    const std::uint8_t filter = raw[y * (stride + 1)];
    std::vector<std::uint8_t> row(stride);
    for (std::size_t i = 0; i < stride; ++i) {
      const int x = raw[y * (stride + 1) + 1 + i];
      // Neighbours are whole pixels away, so left is 3 bytes back: a is left, b above, c above
      // left. Those off the left edge count as 0.
      const int a = i >= 3 ? row[i - 3] : 0, b = prior[i], c = i >= 3 ? prior[i - 3] : 0;
      int predicted = 0;
      if (filter == 1) predicted = a;
      if (filter == 2) predicted = b;
      // The sum is made in int, so it does not wrap before halving: 200 and 100 give 150.
      if (filter == 3) predicted = (a + b) / 2;
      if (filter == 4) {
        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        // Ties go to a, then b, then c. With a=10, b=20, c=12, p is 18 and the distances are 8, 2
        // and 6, so b is taken.
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      EXPECT_LE(filter, 4);
      // Filters work modulo 256, and the cast does the wrapping: 250 + 10 gives 4.
      row[i] = static_cast<std::uint8_t>(x + predicted);
    }
    d.Rgb.insert(d.Rgb.end(), row.begin(), row.end());
    prior = row;
  }
  return d;
}

// Every byte value next to every other, so a filter that wraps wrongly shows.
std::vector<std::uint8_t> Noise(int width, int height) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  std::uint32_t state = 12345;
  for (auto& b : rgb) {
    state = state * 1103515245u + 12345u;
    // The low bits of this generator repeat after short cycles, so the byte is taken from bits 16
    // to 23.
    b = static_cast<std::uint8_t>(state >> 16);
  }
  return rgb;
}

TEST(PngWriterTest, PixelsComeBackExactly) {
  struct Size {
    int Width, Height;
  };
  for (const Size s : {Size{1, 1}, Size{3, 2}, Size{257, 3}, Size{640, 480}}) {
    SCOPED_TRACE(testing::Message() << s.Width << "x" << s.Height);
    const std::vector<std::uint8_t> rgb = Noise(s.Width, s.Height);
    const Decoded d = Decode(EncodePng(s.Width, s.Height, rgb));
    EXPECT_EQ(d.Chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    EXPECT_EQ(d.Width, s.Width);
    EXPECT_EQ(d.Height, s.Height);
    // 8 bits per sample, colour type 2 (RGB), deflate, adaptive filters, no interlace.
    EXPECT_EQ(std::vector<std::uint8_t>(d.Header.begin() + 8, d.Header.end()),
              (std::vector<std::uint8_t>{8, 2, 0, 0, 0}));
    EXPECT_EQ(d.Rgb, rgb);
  }
}

TEST(PngWriterTest, AFlatScreenCompressesSmall) {
  std::vector<std::uint8_t> grey(std::size_t{1024} * 768 * 3, 128);
  EXPECT_LT(EncodePng(1024, 768, grey).size(), 20000u);
}

TEST(PngWriterTest, SizesThatDoNotMatchThePixelsAreRefused) {
  struct Case {
    int Width, Height;
    std::size_t Bytes;
  };
  // The sizes -1x-1 with 3 bytes and 40000x1 with 120000 bytes agree with width * height * 3, so
  // the byte count alone cannot refuse them. 2x2 needs 12 bytes and is tried one short and one
  // over.
  const Case cases[] = {{0, 1, 0},  {1, 0, 0},  {-1, -1, 3},
                        {2, 2, 11}, {2, 2, 13}, {40000, 1, 120000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height << ", " << c.Bytes);
    const std::vector<std::uint8_t> rgb(c.Bytes, 7);
    EXPECT_THROW(EncodePng(c.Width, c.Height, rgb), Error);
  }
}

TEST(PngWriterTest, WritesTheFileWholeOrNotAtAll) {
  const test::TempFolder folder;
  const std::vector<std::uint8_t> rgb = Noise(20, 10);
  const auto path = folder.Path() / "shot.png";
  WritePng(path, 20, 10, rgb);
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(bytes, EncodePng(20, 10, rgb));

  const auto missing = folder.Path() / "no-such-folder" / "shot.png";
  EXPECT_THROW(WritePng(missing, 20, 10, rgb), Error);
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "no-such-folder"));
  // A bad picture leaves the earlier file as it was.
  EXPECT_THROW(WritePng(path, 20, 11, rgb), Error);
  // 20x11 needs 660 bytes and rgb holds 600, so the call above fails on the picture, not on the
  // path.
  EXPECT_EQ(std::filesystem::file_size(path), bytes.size());
}

}  // namespace
}  // namespace r10::tool
