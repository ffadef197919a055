/*
 * Averages each square block of source pixels into one target pixel. The source is read line by
 * line in memory order, adding into one row of channel sums that is divided out and cleared for
 * the next target row. Bad sizes or short buffers leave the target untouched.
 */
#include "ui/win32/viewer/BoxFilter.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace r10::ui::viewer {

void ShrinkByBoxes(std::span<const std::uint32_t> source, int width, int height, int factor,
                   std::span<std::uint32_t> target) {
  if (width <= 0 || height <= 0 || factor <= 0) return;
  const std::size_t sourceWidth = static_cast<std::size_t>(width) * factor;
  if (source.size() < sourceWidth * static_cast<std::size_t>(height) * factor ||
      target.size() < static_cast<std::size_t>(width) * height)
    return;
  const std::uint32_t count = static_cast<std::uint32_t>(factor * factor);
  // Sums of one target row, four channels a pixel.
  std::vector<std::uint32_t> sums(static_cast<std::size_t>(width) * 4);
  for (int row = 0; row < height; ++row) {
    std::fill(sums.begin(), sums.end(), 0u);
    for (int line = 0; line < factor; ++line) {
      const std::uint32_t* in =
          source.data() + (static_cast<std::size_t>(row) * factor + line) * sourceWidth;
      for (std::size_t x = 0; x < sourceWidth; ++x) {
        const std::uint32_t pixel = in[x];
        // With a factor of 3, source columns 3 to 5 all add to target pixel 1, whose sums start at
        // entry 4.
        std::uint32_t* sum = &sums[x / static_cast<std::size_t>(factor) * 4];
        sum[0] += pixel & 0xFF;
        sum[1] += (pixel >> 8) & 0xFF;
        sum[2] += (pixel >> 16) & 0xFF;
        sum[3] += pixel >> 24;
      }
    }
    std::uint32_t* out = target.data() + static_cast<std::size_t>(row) * width;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t* sum = &sums[static_cast<std::size_t>(x) * 4];
      std::uint32_t pixel = 0;
      // Adding half the count rounds to nearest: at factor 2 a sum of 42 gives (42 + 2) / 4 = 11.
      for (int channel = 0; channel < 4; ++channel)
        pixel |= ((sum[channel] + count / 2) / count) << (8 * channel);
      out[x] = pixel;
    }
  }
}

}  // namespace r10::ui::viewer
