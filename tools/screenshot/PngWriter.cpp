/*
 * Turns raw RGB pixels into a PNG byte stream and puts it on disk. EncodePng checks the sizes,
 * filters the rows, deflates them with zlib and wraps the result in chunks; WritePng encodes
 * first, so bad input raises before the disk is touched. Put32 supplies the big-endian order PNG
 * uses for lengths, sizes and CRCs.
 */
#include "PngWriter.h"

#include <zlib.h>

#include <fstream>
#include <string>
#include <system_error>

#include "platform/Error.h"

namespace r10::tool {
namespace {

// Larger pictures than any screen: the row arithmetic stays far from overflow.
constexpr int kMaxSide = 1 << 15;

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

// `type` is four letters plus the terminating zero, hence [5] here and `type + 4` below, which
// keeps the zero out of the file.
void Chunk(std::vector<std::uint8_t>& out, const char (&type)[5],
           std::span<const std::uint8_t> data) {
  Put32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  // The CRC covers the type and the data, not the length.
  const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
  Put32(out, static_cast<std::uint32_t>(crc));
}

std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const std::uint8_t> rgb) {
  // The cast comes before the multiplications, so the product is computed in size_t: 2 x 2 pixels
  // need exactly 12 bytes. The side limits are tested first and bound it.
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
      rgb.size() != static_cast<std::size_t>(width) * height * 3) {
    throw Error("Imagem inválida para PNG: " + std::to_string(width) + " x " +
                std::to_string(height) + " pixels com " + std::to_string(rgb.size()) + " bytes.");
  }
  const std::size_t stride = static_cast<std::size_t>(width) * 3;
  // Each row: its filter byte, then each byte minus the one a pixel to its left.
  std::vector<std::uint8_t> filtered;
  filtered.reserve((stride + 1) * height);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = rgb.data() + y * stride;
    filtered.push_back(1);  // Sub
    for (std::size_t i = 0; i < stride; ++i) {
      // Differences wrap modulo 256, as the decoder's addition does: 5 after 10 is stored as 251.
      // The first pixel has no left neighbour and is stored as it is.
      filtered.push_back(static_cast<std::uint8_t>(row[i] - (i >= 3 ? row[i - 3] : 0)));
    }
  }
  // Goes in as the room in `packed` and comes back as the bytes used, hence the resize after the
  // call.
  uLongf packedSize = compressBound(static_cast<uLong>(filtered.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, filtered.data(), static_cast<uLong>(filtered.size()),
                Z_BEST_COMPRESSION) != Z_OK) {
    throw Error("Falha ao compactar a imagem PNG.");
  }
  packed.resize(packedSize);

  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  Put32(header, static_cast<std::uint32_t>(width));
  Put32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no interlace
  Chunk(out, "IHDR", header);
  Chunk(out, "IDAT", packed);
  Chunk(out, "IEND", {});
  return out;
}

void WritePng(const std::filesystem::path& path, int width, int height,
              std::span<const std::uint8_t> rgb) {
  const std::vector<std::uint8_t> bytes = EncodePng(width, height, rgb);
  std::filesystem::path partial = path;
  partial += ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Tested only after close(), which flushes: a full disk may show up no earlier. A failed open
    // ends here too.
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(partial, ignored);
      throw Error("Não foi possível gravar o arquivo " + Utf8(partial) + ".");
    }
  }
  std::error_code error;
  std::filesystem::rename(partial, path, error);
  if (error) {
    // Reuses `error`, so a failed removal is ignored.
    std::filesystem::remove(partial, error);
    throw Error("Não foi possível gravar o arquivo " + Utf8(path) + ".");
  }
}

}  // namespace r10::tool
