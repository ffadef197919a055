/*
 * Writes one face as a PDF font: a subset of its TrueType program, the widths layout measured
 * with, and a map back to Unicode for copying and searching. The set of used codes drives all of
 * it: it selects the characters to embed, bounds the width array, names the subset and fills the
 * map. WriteEmbeddedFont reserves its object numbers first, writes the dictionary and descriptor,
 * then the two streams.
 */
#include "report/PdfFonts.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/Text.h"
#include "report/PdfWriter.h"
#include "report/TrueTypeFont.h"

namespace r10::report {
namespace {

// Highest digit first, padded with zeros to the given count: 0x41 in 2 digits gives 41, in 4 gives
// 0041. Higher digits that do not fit are dropped.
void AppendHex(std::string& out, unsigned value, int digits) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
    out.push_back(kHex[(value >> shift) & 0xF]);
}

// The prefix that marks a subset: six capitals, the same for the same font
// and codes, so a document written twice comes out the same.
std::string SubsetTag(const TrueTypeFont& font, const UsedCodes& used) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  const auto mix = [&hash](unsigned char byte) {
    hash ^= byte;
    hash *= 16777619u;
  };
  for (const char c : font.PostScriptName())
    mix(static_cast<unsigned char>(c));
  // Codes are mixed in ascending order, so the order in which texts used them does not change the
  // tag.
  for (unsigned code = 0; code < 256; ++code)
    if (used.Has(static_cast<unsigned char>(code))) mix(static_cast<unsigned char>(code));
  std::string tag;
  // Base-26 digits, lowest first: a hash of 27 would give BBAAAA.
  for (int i = 0; i < 6; ++i, hash /= 26)
    tag.push_back(static_cast<char>('A' + hash % 26));
  return tag;
}

// Each used code to its character, as bfchar entries of at most 100.
std::string ToUnicodeMap(const UsedCodes& used) {
  // The code space is one byte wide, as the shown strings carry one Windows-1252 byte per
  // character.
  std::string cmap =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
  std::vector<unsigned> codes;
  for (unsigned code = 0; code < 256; ++code)
    if (used.Has(static_cast<unsigned char>(code))) codes.push_back(code);
  // 230 codes make blocks of 100, 100 and 30; each block has to state its own count before its
  // entries.
  for (std::size_t start = 0; start < codes.size(); start += 100) {
    const std::size_t end = std::min(codes.size(), start + 100);
    AppendInt(cmap, static_cast<std::int64_t>(end - start));
    cmap += " beginbfchar\n";
    for (std::size_t i = start; i < end; ++i) {
      cmap.push_back('<');
      AppendHex(cmap, codes[i], 2);
      cmap += "> <";
      AppendHex(cmap, static_cast<unsigned>(Cp1252Character(static_cast<unsigned char>(codes[i]))),
                4);
      cmap += ">\n";
    }
    cmap += "endbfchar\n";
  }
  cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  return cmap;
}

void WriteStream(PdfFile& pdf, int number, std::string dictionary, std::string_view data,
                 Deflater* deflater) {
  if (!deflater) {
    pdf.Stream(number, dictionary, data);
    return;
  }
  dictionary += dictionary.empty() ? "/Filter /FlateDecode" : " /Filter /FlateDecode";
  pdf.Stream(number, dictionary, deflater->Compress(data));
}

}  // namespace

char32_t Cp1252Character(unsigned char code) {
  const std::u16string unit = platform::Utf8ToUtf16(
      platform::Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(&code), 1)));
  // One UTF-16 unit is enough, since Windows-1252 has no character outside the basic plane; a
  // failed conversion to nothing becomes a question mark.
  return unit.empty() ? U'?' : unit[0];
}

int WriteEmbeddedFont(PdfFile& pdf, Face face, const TrueTypeFont& font, const UsedCodes& used,
                      Deflater* deflater) {
  std::vector<char32_t> characters;
  unsigned first = 256, last = 0;
  for (unsigned code = 0; code < 256; ++code) {
    if (!used.Has(static_cast<unsigned char>(code))) continue;
    characters.push_back(Cp1252Character(static_cast<unsigned char>(code)));
    first = std::min(first, code);
    last = code;
  }
  // With no codes, first would stay above last and the width loop would never close its bracket; a
  // lone blank gives a valid range of one.
  if (characters.empty()) first = last = 32;
  const std::string program = font.Subset(characters);
  const std::string name = SubsetTag(font, used) + "+" + font.PostScriptName();

  // Reserved together so that the dictionary and descriptor can refer to objects written after
  // them.
  const int dictionary = pdf.Reserve(), descriptor = pdf.Reserve(), file = pdf.Reserve(),
            toUnicode = pdf.Reserve();
  std::string body = "<< /Type /Font /Subtype /TrueType /BaseFont /" + name + " /FirstChar ";
  AppendInt(body, first);
  body += " /LastChar ";
  AppendInt(body, last);
  body += " /Widths [";
  // The shared metrics' widths: what layout measured is where a viewer
  // puts the next character, whatever the font's own advances.
  const std::uint16_t* widths = WidthTable(IsBold(face));
  // The array needs an entry for every code between first and last, used or not: codes 65 and 67
  // give three widths. The table starts at the blank, so code 65 reads index 33, and controls
  // below it get 0.
  for (unsigned code = first; code <= last; ++code) {
    AppendInt(body, code >= 0x20 ? widths[code - 0x20] : 0);
    body.push_back(code == last ? ']' : ' ');
  }
  body += " /Encoding /WinAnsiEncoding /FontDescriptor ";
  AppendInt(body, descriptor);
  body += " 0 R /ToUnicode ";
  AppendInt(body, toUnicode);
  body += " 0 R >>";
  pdf.Object(dictionary, body);

  const TrueTypeFont::DescriptorMetrics& m = font.Metrics();
  body = "<< /Type /FontDescriptor /FontName /" + name + " /Flags ";
  // Nonsymbolic (Latin text in a standard encoding), italic.
  AppendInt(body, 32 + (font.Italic() ? 64 : 0));
  body += " /FontBBox [";
  for (std::size_t i = 0; i < m.BBox.size(); ++i) {
    AppendInt(body, m.BBox[i]);
    body.push_back(i + 1 == m.BBox.size() ? ']' : ' ');
  }
  for (const auto& [key, value] :
       std::initializer_list<std::pair<const char*, int>>{{" /ItalicAngle ", m.ItalicAngle},
                                                          {" /Ascent ", m.Ascent},
                                                          {" /Descent ", m.Descent},
                                                          {" /CapHeight ", m.CapHeight},
                                                          {" /StemV ", m.StemV}}) {
    body += key;
    AppendInt(body, value);
  }
  body += " /FontFile2 ";
  AppendInt(body, file);
  body += " 0 R >>";
  pdf.Object(descriptor, body);

  // Length1 is the size of the font program before compression, so it is taken here and not from
  // the stream as written.
  std::string length = "/Length1 ";
  AppendInt(length, static_cast<std::int64_t>(program.size()));
  WriteStream(pdf, file, length, program, deflater);
  WriteStream(pdf, toUnicode, "", ToUnicodeMap(used), deflater);
  // The descriptor and both streams are reached through this object, so it is the only number the
  // page resources need.
  return dictionary;
}

}  // namespace r10::report
