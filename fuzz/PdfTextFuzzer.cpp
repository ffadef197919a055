// Report texts are data from the plant (names, reasons, batch notes) and
// reach the PDF as Windows-1252 string literals; the document's title goes
// into its information dictionary. Whatever the text, each string must read
// back as exactly the bytes written, with no line end a reader could alter.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "platform/Text.h"
#include "report/PdfFonts.h"
#include "report/PdfWriter.h"

namespace {

using r10::fuzz::Check;

bool IsOctal(char c) {
  return c >= '0' && c <= '7';
}

// The bytes of a PDF literal string "(...)" as a reader takes them; checks
// that nothing in it is left for a reader to reinterpret.
std::string ReadLiteral(std::string_view pdf) {
  Check(pdf.size() >= 2 && pdf.front() == '(' && pdf.back() == ')', "a literal in parentheses",
        pdf);
  std::string bytes;
  for (std::size_t i = 1; i + 1 < pdf.size(); ++i) {
    const char c = pdf[i];
    Check(static_cast<unsigned char>(c) >= 0x20, "no raw control byte", pdf);
    Check(c != '(' && c != ')', "no bare parenthesis", pdf);
    if (c != '\\') {
      bytes.push_back(c);
      continue;
    }
    Check(i + 2 < pdf.size(), "an escape is complete", pdf);
    const char next = pdf[++i];
    if (next == '\\' || next == '(' || next == ')') {
      bytes.push_back(next);
      continue;
    }
    Check(i + 3 < pdf.size() && IsOctal(next) && IsOctal(pdf[i + 1]) && IsOctal(pdf[i + 2]),
          "three octal digits", pdf);
    bytes.push_back(
        static_cast<char>((next - '0') * 64 + (pdf[i + 1] - '0') * 8 + (pdf[i + 2] - '0')));
    i += 2;
  }
  return bytes;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  Check(false, "a hexadecimal digit", std::string_view(&c, 1));
  return 0;
}

// A "<FEFF...>" hexadecimal UTF-16BE string, without its byte order mark.
std::u16string ReadUtf16(std::string_view pdf) {
  Check(pdf.size() >= 6 && pdf.front() == '<' && pdf.back() == '>' && (pdf.size() - 2) % 4 == 0,
        "a hexadecimal string of whole UTF-16 units", pdf);
  std::u16string units;
  for (std::size_t i = 1; i + 1 < pdf.size(); i += 4) {
    units.push_back(static_cast<char16_t>((HexDigit(pdf[i]) << 12) | (HexDigit(pdf[i + 1]) << 8) |
                                          (HexDigit(pdf[i + 2]) << 4) | HexDigit(pdf[i + 3])));
  }
  Check(units.front() == 0xFEFF, "a byte order mark first", pdf);
  return units.substr(1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return -1;
  const std::string text(reinterpret_cast<const char*>(data), size);

  // Page text: UTF-8 to the font's Windows-1252 codes, then a literal.
  const std::string codes = r10::platform::Utf8ToCp1252(text);
  std::string literal;
  r10::report::AppendLiteralString(literal, codes);
  Check(ReadLiteral(literal) == codes, "a literal reads back as its bytes", literal);
  r10::report::UsedCodes used;
  used.Add(codes);
  for (const char c : codes)
    Check(used.Has(static_cast<unsigned char>(c)), "every code is kept");

  // Windows-1252 and back is stable: what a page shows does not drift.
  const std::string shown = r10::platform::Cp1252ToUtf8(codes);
  Check(r10::fuzz::ValidUtf8(shown), "decoded text is UTF-8", shown);
  Check(r10::platform::Utf8ToCp1252(shown) == codes, "encoding is stable", shown);
  if (r10::fuzz::ValidUtf8(text) &&
      r10::platform::Utf8ToCp1252(text).find('?') == std::string::npos)
    Check(shown == text, "representable text comes back whole", text);

  // The information dictionary keeps every character of valid UTF-8.
  std::string info;
  r10::report::AppendTextString(info, text);
  Check(!info.empty(), "some string is written");
  if (info.front() == '(') {
    Check(ReadLiteral(info) == text, "a plain title reads back as itself", info);
  } else if (r10::fuzz::ValidUtf8(text)) {
    Check(r10::platform::Utf16ToUtf8(ReadUtf16(info)) == text, "a title reads back as itself",
          info);
  } else {
    ReadUtf16(info);
  }
  return 0;
}
