// The one source of text metrics for layout and every device. Every font
// name is laid out with Arial's advance widths, which Liberation Sans shares:
// the PDF device embeds one of the two and gives a viewer these widths, the
// GDI device places each character at them, so what layout places is where
// each device draws it. Texts are UTF-8 and measured as the Windows-1252 text
// the devices print.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "report/Units.h"

namespace r10::report {

struct Font {
  std::string Name = "Arial";
  double Size = 10;  // points
  bool Bold = false;
  bool Italic = false;
  Colour Color = kBlack;
};

enum class Face : std::uint8_t { Regular, Bold, Italic, BoldItalic };

// A face and a size in hundredths of a point: what a text run carries.
struct FontKey {
  Face face = Face::Regular;
  std::int32_t sizeCentiPt = 1000;

  friend bool operator==(FontKey a, FontKey b) {
    return a.face == b.face && a.sizeCentiPt == b.sizeCentiPt;
  }
};

FontKey KeyOf(const Font& font);

// The name the text dump gives a face: the PDF base font of nearly the same
// widths ("Helvetica-Bold"), as the golden files have always named it.
const char* DumpName(Face face);
bool IsBold(Face face);
bool IsItalic(Face face);

// Advance widths of the Windows-1252 characters 0x20..0xFF in 1/1000 em.
const std::uint16_t* WidthTable(bool bold);

// Width of a UTF-8 text on one line.
Micro TextWidth(FontKey font, std::string_view utf8);

// Distance from the top of a line to its baseline, and from one baseline to
// the next: Arial's ascent (0.905 em) and line height (1.15 em), the values
// screen and printer lay the font out with.
Micro Ascent(FontKey font);
Micro LineHeight(FontKey font);

// A one-line text made to fit a fixed width: drawn smaller, in steps of a
// tenth of a point, down to the larger of 5 pt and 70 % of its size; a text
// that still does not fit keeps that floor size and is cut at its end, with
// an ellipsis ("…") marking the cut. A text that fits comes back unchanged.
struct FittedText {
  FontKey Font;
  std::string Text;
  Micro Width = 0;
  bool Shrunk = false;
  bool Cut = false;
};
inline constexpr std::int32_t kFitFloorCentiPt = 500;
inline constexpr int kFitFloorPercent = 70;
FittedText FitText(FontKey font, std::string_view utf8, Micro width);

// Breaks a text into lines no wider than `width`, at blanks (and after
// hyphens); a word wider than the line is broken between characters. Line
// breaks in the text are kept.
std::vector<std::string> WrapText(FontKey font, std::string_view utf8, Micro width);

}  // namespace r10::report
