// Windows bitmaps (.bmp files and the DIB blobs databases keep logos in) to
// the engine's pictures.
#pragma once

#include <string_view>

#include "report/Page.h"

namespace r10::report {

// Decodes an uncompressed bitmap: a BITMAPFILEHEADER followed by a
// BITMAPINFOHEADER (or a later, larger header) with 1, 4, 8 bits per pixel
// and a palette, or 24 or 32 bits; rows bottom-up or top-down. Throws
// r10::Error for anything else or for truncated data.
Picture DecodeBmp(std::string_view bytes);

}  // namespace r10::report
