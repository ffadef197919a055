#include "report/Bmp.h"

#include <cstdint>
#include <cstdlib>

#include "platform/Error.h"

namespace r10::report {
namespace {

std::uint32_t U32(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint16_t U16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    static_cast<unsigned char>(b[at + 1]) << 8);
}

[[noreturn]] void Invalid() {
  throw Error("Imagem inválida ou em formato não suportado.");
}

}  // namespace

Picture DecodeBmp(std::string_view b) {
  constexpr std::size_t kFileHeader = 14;
  if (b.size() < kFileHeader + 40 || b[0] != 'B' || b[1] != 'M') Invalid();
  const std::uint32_t dataOffset = U32(b, 10);
  const std::uint32_t headerSize = U32(b, kFileHeader);
  const auto width = static_cast<std::int32_t>(U32(b, kFileHeader + 4));
  const auto rawHeight = static_cast<std::int32_t>(U32(b, kFileHeader + 8));
  const std::uint16_t bits = U16(b, kFileHeader + 14);
  const std::uint32_t compression = U32(b, kFileHeader + 16);
  std::uint32_t colours = U32(b, kFileHeader + 32);
  // BI_RGB, or BI_BITFIELDS with 32 bits (read as the usual BGRA layout).
  if (headerSize < 40 || !(compression == 0 || (compression == 3 && bits == 32))) Invalid();
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) Invalid();
  const bool topDown = rawHeight < 0;
  const std::int64_t height = std::llabs(static_cast<std::int64_t>(rawHeight));
  if (width <= 0 || height <= 0 || width > 20000 || height > 20000) Invalid();

  const std::size_t paletteAt = kFileHeader + headerSize + (compression == 3 ? 12 : 0);
  if (bits <= 8 && colours == 0) colours = 1u << bits;
  if (bits <= 8 && (colours > 256 || paletteAt + colours * 4 > b.size())) Invalid();

  const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
  if (dataOffset > b.size() || b.size() - dataOffset < stride * static_cast<std::size_t>(height))
    Invalid();

  Picture p;
  p.Width = width;
  p.Height = static_cast<int>(height);
  p.Rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  for (std::int64_t y = 0; y < height; ++y) {
    const std::size_t srcRow =
        topDown ? static_cast<std::size_t>(y) : static_cast<std::size_t>(height - 1 - y);
    const std::string_view row = b.substr(dataOffset + srcRow * stride, stride);
    std::uint8_t* out = &p.Rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3];
    for (std::int32_t x = 0; x < width; ++x, out += 3) {
      std::size_t at;  // position of the B, G, R bytes
      if (bits <= 8) {
        const std::size_t bitPos = static_cast<std::size_t>(x) * bits;
        const auto byte = static_cast<unsigned char>(row[bitPos / 8]);
        const unsigned index = (byte >> (8 - bits - bitPos % 8)) & ((1u << bits) - 1);
        if (index >= colours) Invalid();
        at = paletteAt + index * 4;
        out[0] = static_cast<std::uint8_t>(b[at + 2]);
        out[1] = static_cast<std::uint8_t>(b[at + 1]);
        out[2] = static_cast<std::uint8_t>(b[at]);
      } else {
        const std::size_t i = static_cast<std::size_t>(x) * (bits / 8);
        out[0] = static_cast<std::uint8_t>(row[i + 2]);
        out[1] = static_cast<std::uint8_t>(row[i + 1]);
        out[2] = static_cast<std::uint8_t>(row[i]);
      }
    }
  }
  return p;
}

}  // namespace r10::report
