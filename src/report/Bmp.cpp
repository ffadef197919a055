/*
 * Passes the bytes to the platform's decoder and turns its empty result into an exception, so a
 * caller never receives a picture without a decoded bitmap.
 */
#include "report/Bmp.h"

#include <cstdint>
#include <span>

#include "platform/Bitmap.h"
#include "platform/Error.h"

namespace r10::report {

Picture DecodeBmp(std::string_view bytes) {
  const auto bitmap = platform::DecodeBmp(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  if (!bitmap) throw Error("Imagem inválida ou em formato não suportado.");
  return Picture{bitmap->Width(), bitmap->Height(), bitmap->Rgb()};
}

}  // namespace r10::report
