// Shrinking a picture drawn at a multiple of its size: each pixel the mean
// of the block it covers. A page drawn this way keeps its thin lines and
// small text as shades of grey where drawing it small turns them black.
#pragma once

#include <cstdint>
#include <span>

namespace r10::ui::viewer {

// `source` is `factor` times the target's width and height, rows top to
// bottom, four bytes a pixel (each byte a channel); `target` holds
// width x height pixels. Each channel is averaged on its own, rounded.
void ShrinkByBoxes(std::span<const std::uint32_t> source, int width, int height, int factor,
                   std::span<std::uint32_t> target);

}  // namespace r10::ui::viewer
