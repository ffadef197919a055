// Windows bitmaps (.bmp files and the DIB blobs databases keep logos in) to
// the engine's pictures.
#pragma once

#include <string_view>

#include "report/Page.h"

namespace r10::report {

// Decodes a bitmap file the way platform::DecodeBmp does (palettes, 16 to
// 32 bits, bit fields, RLE; rows bottom-up or top-down). Throws r10::Error
// for anything it cannot read, truncated data included.
Picture DecodeBmp(std::string_view bytes);

}  // namespace r10::report
