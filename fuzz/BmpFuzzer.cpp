// Logos come out of the plant's database as bitmap blobs that anyone with a
// database client can replace. Any bytes must decode to a picture whose
// pixels fill exactly its size, or be refused with a clean r10::Error.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "platform/Error.h"
#include "report/Bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    const r10::report::Picture picture = r10::report::DecodeBmp(bytes);
    r10::fuzz::Check(picture.Width > 0 && picture.Height > 0, "a picture has pixels");
    r10::fuzz::Check(picture.Rgb.size() == static_cast<std::size_t>(picture.Width) *
                                               static_cast<std::size_t>(picture.Height) * 3,
                     "three bytes per pixel");
  } catch (const r10::Error&) {
    // Refused: the report prints without the logo.
  }
  return 0;
}
