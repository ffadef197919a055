/*
 * Decodes a BMP image held in memory into RGB pixels with row 0 at the top. DecodeBmp reads the
 * header through Reader, rejects unsupported shapes before allocating anything, loads the palette
 * and picks one of two decoders by compression. Both decoders write through Canvas, which converts
 * file rows to picture rows. Truncated data, an unsupported format or a palette index out of range
 * gives nullopt, never a partly filled image.
 */
#include "platform/Bitmap.h"

#include <array>
#include <bit>

namespace r10::platform {
namespace {

// Little-endian reads that report a short buffer instead of reading past it.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // Compares by subtraction, which cannot wrap once offset is known to be within the buffer;
  // offset + count could. The read methods below do not check, so callers must ask Has first.
  bool Has(std::size_t offset, std::size_t count) const {
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
  }
  std::uint32_t U16(std::size_t offset) const {
    return static_cast<std::uint32_t>(bytes_[offset] | bytes_[offset + 1] << 8);
  }
  std::uint32_t U32(std::size_t offset) const { return U16(offset) | U16(offset + 2) << 16; }
  std::int32_t S32(std::size_t offset) const { return static_cast<std::int32_t>(U32(offset)); }
  std::uint8_t U8(std::size_t offset) const { return bytes_[offset]; }
  std::size_t Size() const { return bytes_.size(); }

 private:
  std::span<const std::uint8_t> bytes_;
};

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;

struct Header {
  std::int32_t Width = 0;
  std::int32_t Height = 0;  // positive: rows bottom-up
  std::uint32_t BitCount = 0;
  std::uint32_t Compression = kBiRgb;
  std::uint32_t ColorsUsed = 0;
  std::array<std::uint32_t, 3> Masks{};  // red, green, blue
  // Counted from the start of the file, like the other offsets passed to Reader.
  std::size_t PaletteOffset = 0;
  std::size_t PaletteEntrySize = 4;
};

// One colour component inside a packed pixel, described by its bit mask. Mask 0x7C00 gives Shift
// 10 and Bits 5.
struct Channel {
  std::uint32_t Mask = 0;
  int Shift = 0;
  int Bits = 0;

  explicit Channel(std::uint32_t mask) : Mask(mask) {
    if (mask == 0) return;
    Shift = std::countr_zero(mask);
    Bits = std::popcount(mask);
  }
  std::uint8_t Extract(std::uint32_t value) const {
    if (Bits == 0) return 0;
    const std::uint32_t raw = (value & Mask) >> Shift;
    const std::uint32_t max = Bits >= 32 ? 0xFFFFFFFFu : (1u << Bits) - 1;
    // Scales to 0..255, rounding to nearest by adding half of max: a 5-bit 16 becomes (16 * 255 +
    // 15) / 31 = 132. The product is 64-bit because a wide mask would overflow 32 bits.
    return static_cast<std::uint8_t>((static_cast<std::uint64_t>(raw) * 255 + max / 2) / max);
  }
};

std::optional<Header> ReadHeader(const Reader& r) {
  // 18 bytes cover the 14-byte file header and the size field that tells which info header
  // follows.
  if (!r.Has(0, 18) || r.U8(0) != 'B' || r.U8(1) != 'M') return std::nullopt;
  const std::uint32_t headerSize = r.U32(14);
  Header h;
  if (headerSize == 12) {  // OS/2 core header
    if (!r.Has(14, 12)) return std::nullopt;
    h.Width = static_cast<std::int32_t>(r.U16(18));
    h.Height = static_cast<std::int32_t>(r.U16(20));
    h.BitCount = r.U16(24);
    // Core headers have three-byte palette entries, without the fourth padding byte, and no colour
    // count, so ColorsUsed stays 0 and a full palette is expected.
    h.PaletteEntrySize = 3;
  } else if (headerSize >= 40 && headerSize <= 124) {
    if (!r.Has(14, headerSize)) return std::nullopt;
    h.Width = r.S32(18);
    h.Height = r.S32(22);
    h.BitCount = r.U16(28);
    h.Compression = r.U32(30);
    h.ColorsUsed = r.U32(46);
    if (h.Compression == kBiBitfields) {
      // Masks follow a 40-byte header, or sit inside a longer one.
      if (!r.Has(54, 12)) return std::nullopt;
      h.Masks = {r.U32(54), r.U32(58), r.U32(62)};
    }
  } else {
    return std::nullopt;
  }
  h.PaletteOffset = 14 + headerSize;
  // Here the three masks lie between header and palette, which then starts at 14 + 40 + 12 = 66.
  // In a longer header they are already counted in headerSize.
  if (h.Compression == kBiBitfields && headerSize == 40) h.PaletteOffset += 12;
  return h;
}

// Guards the later steps: dimensions are positive and bounded before Bitmap allocates, and
// BitCount is one the palette and pixel code can shift by. INT32_MIN is refused because DecodeBmp
// negates a negative height, and that value has no positive counterpart.
bool ValidShape(const Header& h) {
  if (h.Width <= 0 || h.Height == 0 || h.Height == INT32_MIN) return false;
  const std::int64_t height = h.Height < 0 ? -static_cast<std::int64_t>(h.Height) : h.Height;
  if (static_cast<std::int64_t>(h.Width) * height > kMaxBitmapPixels) return false;
  switch (h.Compression) {
    case kBiRgb:
      return h.BitCount == 1 || h.BitCount == 4 || h.BitCount == 8 || h.BitCount == 16 ||
             h.BitCount == 24 || h.BitCount == 32;
    case kBiRle8:
      // Run-length data is accepted only with bottom-up rows.
      return h.BitCount == 8 && h.Height > 0;
    case kBiRle4:
      return h.BitCount == 4 && h.Height > 0;
    case kBiBitfields:
      return (h.BitCount == 16 || h.BitCount == 32) && h.Masks[0] != 0 && h.Masks[1] != 0 &&
             h.Masks[2] != 0;
    default:
      return false;
  }
}

// An empty palette means the format has none; nullopt means the file ends before the palette does.
// A colour count of 0, or one too large for the bit depth, stands for the full table, so 4 bits
// give 16 entries.
std::optional<std::vector<std::array<std::uint8_t, 3>>> ReadPalette(const Reader& r,
                                                                    const Header& h) {
  std::vector<std::array<std::uint8_t, 3>> palette;
  if (h.BitCount > 8) return palette;
  const std::uint32_t maximum = 1u << h.BitCount;
  const std::uint32_t count = h.ColorsUsed == 0 || h.ColorsUsed > maximum ? maximum : h.ColorsUsed;
  if (!r.Has(h.PaletteOffset, count * h.PaletteEntrySize)) return std::nullopt;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t at = h.PaletteOffset + i * h.PaletteEntrySize;
    // Stored as blue, green, red; kept as red, green, blue.
    palette.push_back({r.U8(at + 2), r.U8(at + 1), r.U8(at)});
  }
  return palette;
}

class Canvas {
 public:
  Canvas(Bitmap& bitmap, bool bottomUp) : bitmap_(bitmap), bottomUp_(bottomUp) {}
  void Put(int x, int row, const std::array<std::uint8_t, 3>& rgb) {
    // Encoded runs can go past the right edge; the excess pixels are dropped while the decoder's x
    // keeps counting.
    if (x < 0 || x >= bitmap_.Width() || row < 0 || row >= bitmap_.Height()) return;
    const int y = bottomUp_ ? bitmap_.Height() - 1 - row : row;
    bitmap_.SetPixel(x, y, rgb[0], rgb[1], rgb[2]);
  }

 private:
  Bitmap& bitmap_;
  bool bottomUp_;
};

bool DecodeUncompressed(const Reader& r, const Header& h, std::size_t dataOffset,
                        const std::vector<std::array<std::uint8_t, 3>>& palette, Canvas& canvas,
                        int width, int height) {
  // Rows are padded to a multiple of four bytes: 10 pixels of 24 bits need 30 bytes and take ((240
  // + 31) / 32) * 4 = 32.
  const std::size_t stride = ((static_cast<std::size_t>(width) * h.BitCount + 31) / 32) * 4;
  // This one check covers the pixel reads in the loops below.
  if (!r.Has(dataOffset, stride * static_cast<std::size_t>(height))) return false;
  std::array<std::uint32_t, 3> masks = h.Masks;
  // Without explicit masks, 16-bit pixels hold five bits per component, and 32-bit pixels leave
  // the top byte unused.
  if (h.Compression == kBiRgb && h.BitCount == 16) masks = {0x7C00, 0x03E0, 0x001F};
  if (h.Compression == kBiRgb && h.BitCount == 32) masks = {0xFF0000, 0x00FF00, 0x0000FF};
  const Channel red(masks[0]);
  const Channel green(masks[1]);
  const Channel blue(masks[2]);
  for (int row = 0; row < height; ++row) {
    const std::size_t line = dataOffset + stride * static_cast<std::size_t>(row);
    for (int x = 0; x < width; ++x) {
      const auto ux = static_cast<std::size_t>(x);
      std::array<std::uint8_t, 3> rgb{};
      if (h.BitCount <= 8) {
        const std::size_t bit = ux * h.BitCount;
        // The leftmost pixel sits in the highest bits. With 4 bits per pixel, x = 2 starts at bit
        // 8 and shifts by 4, x = 3 starts at bit 12 and shifts by 0.
        const std::uint32_t shift = 8 - h.BitCount - static_cast<std::uint32_t>(bit % 8);
        const std::uint32_t index = (r.U8(line + bit / 8) >> shift) & ((1u << h.BitCount) - 1);
        // A palette may be shorter than the bit depth allows, so an index can miss it; the whole
        // image is then refused.
        if (index >= palette.size()) return false;
        rgb = palette[index];
      } else if (h.BitCount == 24) {
        const std::size_t at = line + ux * 3;
        rgb = {r.U8(at + 2), r.U8(at + 1), r.U8(at)};
      } else {
        const std::uint32_t value = h.BitCount == 16 ? r.U16(line + ux * 2) : r.U32(line + ux * 4);
        rgb = {red.Extract(value), green.Extract(value), blue.Extract(value)};
      }
      canvas.Put(x, row, rgb);
    }
  }
  return true;
}

// RLE8 and RLE4: runs and literal groups, with end-of-line, end-of-bitmap and
// delta escapes. Pixels a delta skips stay black.
bool DecodeRle(const Reader& r, const Header& h, std::size_t at,
               const std::vector<std::array<std::uint8_t, 3>>& palette, Canvas& canvas,
               int height) {
  const bool four = h.Compression == kBiRle4;
  const auto colour = [&](std::uint32_t index) -> const std::array<std::uint8_t, 3>* {
    return index < palette.size() ? &palette[index] : nullptr;
  };
  int x = 0;
  int row = 0;
  // Running out of rows ends decoding successfully too, so the end-of-bitmap marker is not
  // required.
  while (row < height) {
    if (!r.Has(at, 2)) return false;
    const std::uint32_t count = r.U8(at);
    const std::uint32_t value = r.U8(at + 1);
    at += 2;
    if (count > 0) {  // a run
      for (std::uint32_t i = 0; i < count; ++i) {
        // RLE4 alternates the two nibbles, high first: count 5 with value 0x3A draws 3, A, 3, A,
        // 3.
        const std::uint32_t index = four ? (i % 2 == 0 ? value >> 4 : value & 0x0F) : value;
        const auto* rgb = colour(index);
        if (rgb == nullptr) return false;
        canvas.Put(x++, row, *rgb);
      }
    } else if (value == 0) {  // end of line
      x = 0;
      ++row;
    } else if (value == 1) {  // end of bitmap
      return true;
    } else if (value == 2) {  // delta
      if (!r.Has(at, 2)) return false;
      // The move is relative to the current position, and x is not reset when the row changes.
      x += r.U8(at);
      row += r.U8(at + 1);
      at += 2;
    } else {  // literal group of `value` pixels, padded to 16 bits
      const std::size_t bytes = four ? (value + 1) / 2 : value;
      if (!r.Has(at, bytes)) return false;
      for (std::uint32_t i = 0; i < value; ++i) {
        const std::uint32_t byte = r.U8(at + (four ? i / 2 : i));
        const std::uint32_t index = four ? (i % 2 == 0 ? byte >> 4 : byte & 0x0F) : byte;
        const auto* rgb = colour(index);
        if (rgb == nullptr) return false;
        canvas.Put(x++, row, *rgb);
      }
      // Skips the padding byte after an odd byte count: 5 RLE4 pixels fill 3 bytes and advance by
      // 4.
      at += bytes + (bytes % 2);
    }
  }
  return true;
}

}  // namespace

// Three bytes per pixel, zeroed, so whatever a decoder leaves unwritten is black.
Bitmap::Bitmap(int width, int height)
    : width_(width),
      height_(height),
      rgb_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0) {}

// Packs red into the lowest byte: red 1, green 2, blue 3 give 0x030201. at() throws when the
// position falls outside the buffer.
std::uint32_t Bitmap::Pixel(int x, int y) const {
  const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                          static_cast<std::size_t>(x)) *
                         3;
  return rgb_.at(at) | static_cast<std::uint32_t>(rgb_.at(at + 1)) << 8 |
         static_cast<std::uint32_t>(rgb_.at(at + 2)) << 16;
}

void Bitmap::SetPixel(int x, int y, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                          static_cast<std::size_t>(x)) *
                         3;
  rgb_.at(at) = red;
  rgb_.at(at + 1) = green;
  rgb_.at(at + 2) = blue;
}

std::optional<Bitmap> DecodeBmp(std::span<const std::uint8_t> bytes) {
  const Reader r(bytes);
  const std::optional<Header> header = ReadHeader(r);
  // Must precede ReadPalette and the Bitmap constructor, which rely on the checked bit depth and
  // size.
  if (!header || !ValidShape(*header)) return std::nullopt;
  const auto palette = ReadPalette(r, *header);
  if (!palette) return std::nullopt;
  // The file header states where the pixel data starts, so a gap after the palette does no harm.
  const std::size_t dataOffset = r.U32(10);
  const int width = header->Width;
  const int height = header->Height < 0 ? -header->Height : header->Height;
  Bitmap bitmap(width, height);
  Canvas canvas(bitmap, header->Height > 0);
  const bool decoded =
      header->Compression == kBiRle8 || header->Compression == kBiRle4
          ? DecodeRle(r, *header, dataOffset, *palette, canvas, height)
          : DecodeUncompressed(r, *header, dataOffset, *palette, canvas, width, height);
  if (!decoded) return std::nullopt;
  return bitmap;
}

}  // namespace r10::platform
