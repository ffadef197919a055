// A small raster image and the decoder of Windows BMP files, the format in
// which the plant keeps its company logos.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace r10::platform {

// 24-bit colour, rows top to bottom, three bytes per pixel in R, G, B order.
class Bitmap {
 public:
  Bitmap(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // The colour as 0xBBGGRR (red in the low byte), the library's colour form.
  std::uint32_t Pixel(int x, int y) const;
  void SetPixel(int x, int y, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
  const std::vector<std::uint8_t>& Rgb() const { return rgb_; }

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> rgb_;
};

// Largest image the decoder accepts, in pixels: a logo is far smaller, and a
// hostile header must not make us allocate gigabytes.
inline constexpr std::int64_t kMaxBitmapPixels = 1 << 24;

// Decodes a BMP file: core and info headers up to version 5; 1, 4 and 8 bits
// with a palette, 16, 24 and 32 bits, uncompressed, with bit fields, or RLE4
// and RLE8. Anything else, or any byte missing, gives nothing; no read ever
// goes past `bytes`.
std::optional<Bitmap> DecodeBmp(std::span<const std::uint8_t> bytes);

}  // namespace r10::platform
