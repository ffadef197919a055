/*
 * Measures texts by decoding UTF-8 to Windows-1252 bytes, adding up their advances in 1/1000 em
 * and converting the sum to micrometres once, so rounding does not build up along a line. FitText
 * and WrapText use the same decoder, width table and conversion as TextWidth, so their cuts and
 * breaks agree with what TextWidth reports for the same text. Of the face, only bold or not bold
 * affects a width.
 */
#include "report/FontMetrics.h"

#include <algorithm>
#include <cmath>

namespace r10::report {
namespace {

// Decodes one UTF-8 character at `i` and returns its Windows-1252 byte, or
// '?' for characters the code page lacks (the devices print those as '?').
unsigned char NextCp1252(std::string_view s, std::size_t& i) {
  // `i` must be below s.size(). It moves on by at least one byte whatever the input, which is what
  // ends the callers' loops.
  const auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    ++i;
    return c;
  }
  // The lead byte gives the number of continuation bytes. E2 82 AC has two: 0x2, then 0x82, then
  // 0x20AC, which the table below turns into 0x80. A stray continuation byte counts as 0 and
  // becomes one '?'.
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  std::uint32_t cp = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : c & 0x1F;
  ++i;
  if (extra == 0) return '?';
  for (; extra > 0; --extra) {
    // In a broken sequence `i` stays on the byte that does not belong, so the next call decodes it
    // as a character of its own.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return '?';
    cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    ++i;
  }
  // Unicode and Windows-1252 agree from 0xA0 to 0xFF; the code page's other characters above ASCII
  // need the table.
  if (cp >= 0xA0 && cp <= 0xFF) return static_cast<unsigned char>(cp);
  static constexpr struct {
    std::uint32_t cp;
    unsigned char byte;
  } kHigh[] = {{0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85},
               {0x2020, 0x86}, {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A},
               {0x2039, 0x8B}, {0x0152, 0x8C}, {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92},
               {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95}, {0x2013, 0x96}, {0x2014, 0x97},
               {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B}, {0x0153, 0x9C},
               {0x017E, 0x9E}, {0x0178, 0x9F}};
  for (const auto& h : kHigh)
    if (h.cp == cp) return h.byte;
  return '?';
}

// The table starts at 0x20, hence the offset. Control characters have no entry and count as zero
// width.
std::int64_t Units(const std::uint16_t* table, std::string_view s) {
  std::int64_t units = 0;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char b = NextCp1252(s, i);
    units += b >= 0x20 ? table[b - 0x20] : 0;
  }
  return units;
}

// 905 units at 1000 (10 pt) give 3192.6, returned as 3193. Adding half the divisor rounds to
// nearest only for sums that are not negative.
Micro UnitsToMicro(std::int64_t units, std::int32_t sizeCentiPt) {
  // units/1000 em * size/100 pt * 25400/72 um, rounded.
  const std::int64_t num = units * sizeCentiPt * 25400;
  const std::int64_t den = 1000LL * 100 * 72;
  return static_cast<Micro>((num + den / 2) / den);
}

}  // namespace

FontKey KeyOf(const Font& font) {
  FontKey key;
  key.face = font.Bold ? (font.Italic ? Face::BoldItalic : Face::Bold)
                       : (font.Italic ? Face::Italic : Face::Regular);
  // Rounded, not truncated, so a product that floating point leaves just below a whole number does
  // not lose a hundredth.
  key.sizeCentiPt = static_cast<std::int32_t>(std::lround(font.Size * 100));
  return key;
}

const char* DumpName(Face face) {
  switch (face) {
    case Face::Regular:
      return "Helvetica";
    case Face::Bold:
      return "Helvetica-Bold";
    case Face::Italic:
      return "Helvetica-Oblique";
    case Face::BoldItalic:
      return "Helvetica-BoldOblique";
  }
  // Reached only with a value that is none of the enumerators.
  return "Helvetica";
}

bool IsBold(Face face) {
  return face == Face::Bold || face == Face::BoldItalic;
}
bool IsItalic(Face face) {
  return face == Face::Italic || face == Face::BoldItalic;
}

// Italic faces are measured with the table of the upright face of the same weight.
Micro TextWidth(FontKey font, std::string_view utf8) {
  return UnitsToMicro(Units(WidthTable(IsBold(font.face)), utf8), font.sizeCentiPt);
}

Micro Ascent(FontKey font) {
  return UnitsToMicro(905, font.sizeCentiPt);
}
Micro LineHeight(FontKey font) {
  return UnitsToMicro(1150, font.sizeCentiPt);
}

FittedText FitText(FontKey font, std::string_view utf8, Micro width) {
  FittedText fitted{font, std::string(utf8), TextWidth(font, utf8), false, false};
  if (fitted.Width <= width) return fitted;
  // At 1000 the floor is 700; at 600 it is 500, because 70 % would be only 420.
  const std::int32_t floor = std::max(kFitFloorCentiPt, font.sizeCentiPt * kFitFloorPercent / 100);
  fitted.Shrunk = true;
  // Widths grow with the size (but for rounding): start from the proportional
  // size and step down until it fits.
  std::int32_t size = static_cast<std::int32_t>(static_cast<std::int64_t>(font.sizeCentiPt) *
                                                width / fitted.Width / 10 * 10);
  size = std::clamp(size, floor, font.sizeCentiPt);
  // The floor need not be a multiple of ten: for 1050 it is 735, so the step from 740 to 730 is
  // measured at 735 and ends the loop.
  for (;; size -= 10) {
    fitted.Font.sizeCentiPt = std::max(size, floor);
    fitted.Width = TextWidth(fitted.Font, utf8);
    if (fitted.Width <= width || size <= floor) break;
  }
  if (fitted.Width <= width) return fitted;
  // Past the floor: the longest start that fits with the mark after it.
  static constexpr std::string_view kMark = "\xE2\x80\xA6";  // U+2026
  const std::uint16_t* table = WidthTable(IsBold(font.face));
  // The mark's width is counted first, so each test below asks whether the text so far and the
  // mark fit together.
  std::int64_t units = Units(table, kMark);
  std::size_t end = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char b = NextCp1252(utf8, i);
    units += b >= 0x20 ? table[b - 0x20] : 0;
    if (UnitsToMicro(units, fitted.Font.sizeCentiPt) > width) break;
    // `end` moves only past whole characters, so the cut never splits a UTF-8 sequence. If not
    // even the first one fits, the mark stands alone, even when it is wider than `width`.
    end = i;
  }
  std::string_view kept = utf8.substr(0, end);
  while (!kept.empty() && kept.back() == ' ')
    kept.remove_suffix(1);
  fitted.Text = std::string(kept) + std::string(kMark);
  // Measured again because the running sum also holds the character that did not fit and the
  // blanks just trimmed.
  fitted.Width = TextWidth(fitted.Font, fitted.Text);
  fitted.Cut = true;
  return fitted;
}

std::vector<std::string> WrapText(FontKey font, std::string_view utf8, Micro width) {
  const std::uint16_t* table = WidthTable(IsBold(font.face));
  std::vector<std::string> lines;
  std::size_t paraStart = 0;
  // One pass per paragraph, each giving at least one line: an empty text yields one empty line,
  // and a newline at the end yields an empty last line.
  while (true) {
    const std::size_t nl = utf8.find('\n', paraStart);
    std::string_view para = utf8.substr(
        paraStart, nl == std::string_view::npos ? std::string_view::npos : nl - paraStart);
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);

    // Greedy fill: remember the last place a break is allowed.
    std::size_t lineStart = 0;
    while (true) {
      // `lastBreak` is where the line ends and `lastBreakNext` where the next begins; they differ
      // at a blank, which belongs to neither. With room for four equal characters, "ab cde"
      // overflows at 'd' and breaks at 2 and 3, giving "ab" and "cde".
      std::size_t i = lineStart, lastBreak = std::string_view::npos, lastBreakNext = 0;
      std::int64_t units = 0;
      bool overflow = false;
      while (i < para.size()) {
        const std::size_t charStart = i;
        const unsigned char b = NextCp1252(para, i);
        const std::int64_t w = b >= 0x20 ? table[b - 0x20] : 0;
        if (b == ' ') {
          lastBreak = charStart;
          lastBreakNext = i;
        }
        // A blank never overflows: it may hang past the edge, since blanks at a line's end are
        // trimmed.
        if (UnitsToMicro(units + w, font.sizeCentiPt) > width && b != ' ') {
          overflow = true;
          if (lastBreak == std::string_view::npos || lastBreak <= lineStart) {
            // No blank to break at: cut before this character (at least one).
            lastBreak = charStart > lineStart ? charStart : i;
            lastBreakNext = lastBreak;
          }
          break;
        }
        units += w;
        // Noted only after the hyphen itself has fitted, so it stays on this line and the next
        // starts behind it.
        if (b == '-') {
          lastBreak = i;
          lastBreakNext = i;
        }
      }
      if (!overflow) {
        std::string_view line = para.substr(lineStart);
        while (!line.empty() && line.back() == ' ')
          line.remove_suffix(1);
        lines.emplace_back(line);
        break;
      }
      std::string_view line = para.substr(lineStart, lastBreak - lineStart);
      while (!line.empty() && line.back() == ' ')
        line.remove_suffix(1);
      lines.emplace_back(line);
      lineStart = lastBreakNext;
      while (lineStart < para.size() && para[lineStart] == ' ')
        ++lineStart;
      // Happens when a single character too wide for the line was the last thing in the paragraph;
      // stopping here avoids an extra empty line.
      if (lineStart >= para.size()) break;
    }
    if (nl == std::string_view::npos) break;
    paraStart = nl + 1;
  }
  return lines;
}

}  // namespace r10::report
