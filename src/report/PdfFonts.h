// The fonts of a PDF: each face a simple TrueType font in WinAnsiEncoding
// that embeds a subset of its font program, with the widths of the shared
// metrics (so a viewer advances each character exactly as layout measured
// it) and a ToUnicode map (so text is extracted with its accents).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "report/FontMetrics.h"

namespace r10::report {

class Deflater;
class PdfFile;
class TrueTypeFont;

// The Windows-1252 codes a face's texts use.
class UsedCodes {
 public:
  void Add(std::string_view cp1252) {
    for (const char c : cp1252) {
      const auto code = static_cast<unsigned char>(c);
      bits_[code >> 6] |= std::uint64_t{1} << (code & 63);
    }
  }
  bool Has(unsigned char code) const { return (bits_[code >> 6] >> (code & 63)) & 1; }
  bool Empty() const { return (bits_[0] | bits_[1] | bits_[2] | bits_[3]) == 0; }

 private:
  std::array<std::uint64_t, 4> bits_{};
};

// The Unicode character a Windows-1252 code stands for.
char32_t Cp1252Character(unsigned char code);

// Writes the font of `face` as `font` (its subset of the used codes'
// glyphs), its descriptor, font program and ToUnicode map; the streams are
// compressed when `deflater` is given. Returns the font dictionary's object
// number. r10::Error when the subset cannot be made.
int WriteEmbeddedFont(PdfFile& pdf, Face face, const TrueTypeFont& font, const UsedCodes& used,
                      Deflater* deflater);

}  // namespace r10::report
