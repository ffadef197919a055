/*
 * Checks the routines that append PDF syntax to a string by the bytes they add or, for colours, by
 * the value read back. Each table case starts from an empty string, so the comparison covers all
 * that was appended. The compression test unpacks with zlib what one Deflater packed, and the last
 * test writes a stream to a device that is full.
 */
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#include "report/PdfWriter.h"

namespace r10::report {
namespace {

// Parentheses are escaped even where they balance, as in f(x). A control byte becomes a backslash
// and three octal digits, newline (10) giving \012; a raw CR would be read back as a line feed.
TEST(PdfWriterTest, LiteralStringsEscapeWhatAReaderWouldMisread) {
  const struct {
    const char* Name;
    // A std::string built with its length, since a C string would end at the NUL of the "NUL"
    // case.
    std::string Bytes;
    std::string Written;
  } cases[] = {
      {"empty", "", "()"},
      {"plain", "Page 1 of 3", "(Page 1 of 3)"},
      {"parentheses", "f(x) = (a", "(f\\(x\\) = \\(a)"},
      {"unbalanced close", "a)b", "(a\\)b)"},
      {"backslash", "C:\\dir\\", "(C:\\\\dir\\\\)"},
      {"line ends", "a\nb\rc", "(a\\012b\\015c)"},
      {"tab and other controls", std::string("\t\x01\x1F", 3), "(\\011\\001\\037)"},
      {"NUL", std::string("a\0b", 3), "(a\\000b)"},
      {"Windows-1252 bytes pass", "C\xE2mara \x96 \xC7", "(C\xE2mara \x96 \xC7)"},
      {"DEL and space pass", "\x7F ", "(\x7F )"},
  };
  for (const auto& c : cases) {
    std::string out;
    AppendLiteralString(out, c.Bytes);
    EXPECT_EQ(out, c.Written) << c.Name;
  }
}

// The value counts units of 10^-Decimals. Only zeros after the point are dropped: 840 with one
// decimal is "84", while -1200 with none keeps both zeros. The largest int64 would lose digits if
// it went through a double.
TEST(PdfWriterTest, NumbersAreShortAndExact) {
  const struct {
    std::int64_t Value;
    int Decimals;
    const char* Written;
  } cases[] = {
      {0, 0, "0"},
      {5, 0, "5"},
      {-1200, 0, "-1200"},
      {825, 1, "82.5"},
      {840, 1, "84"},
      {-5, 3, "-0.005"},
      {-1200, 1, "-120"},
      {8418900, 4, "841.89"},
      {5952756, 4, "595.2756"},
      {1000, 3, "1"},
      {100, 3, "0.1"},
      {9223372036854775807LL, 0, "9223372036854775807"},
  };
  for (const auto& c : cases) {
    std::string out;
    AppendFixed(out, c.Value, c.Decimals);
    EXPECT_EQ(out, c.Written) << c.Value << " / 10^" << c.Decimals;
  }
  std::string out;
  AppendInt(out, -42);
  EXPECT_EQ(out, "-42");
}

TEST(PdfWriterTest, EveryColourChannelComesBackAsItself) {
  for (int channel = 0; channel <= 255; ++channel) {
    std::string out;
    AppendChannel(out, channel);
    EXPECT_LE(out.size(), 5u) << channel;
    // Five characters leave room for three decimals, whose rounding error of at most 0.0005 * 255
    // = 0.13 stays below the half step that would give a neighbouring channel. Two decimals could
    // not tell 256 values apart.
    EXPECT_EQ(std::lround(std::strtod(out.c_str(), nullptr) * 255), channel) << out;
  }
  std::string ends;
  AppendChannel(ends, 0);
  ends += ' ';
  AppendChannel(ends, 255);
  EXPECT_EQ(ends, "0 1");
}

// Printable ASCII stays a literal string; anything else turns the whole text into hexadecimal
// UTF-16BE behind the mark FEFF, so â (U+00E2) is written 00E2.
TEST(PdfWriterTest, InformationTextsKeepTheirAccents) {
  const struct {
    const char* Utf8;
    const char* Written;
  } cases[] = {
      {"Report", "(Report)"},
      {"R10 (pH)", "(R10 \\(pH\\))"},
      {"Câmara", "<FEFF004300E2006D006100720061>"},
      {"a\tb", "<FEFF006100090062>"},  // a control is not a printable ASCII text
      {"\xE2\x80\x93", "<FEFF2013>"},  // en dash, outside Latin-1
      {"", "()"},
  };
  for (const auto& c : cases) {
    std::string out;
    AppendTextString(out, c.Utf8);
    EXPECT_EQ(out, c.Written) << c.Utf8;
  }
}

// The size must be no less than the unpacked length, or uncompress reports an error; length comes
// back as the count really written.
std::string Inflate(const std::string& packed, std::size_t size) {
  std::string out(size, '\0');
  uLongf length = static_cast<uLongf>(size);
  const int status =
      uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                 reinterpret_cast<const Bytef*>(packed.data()), static_cast<uLong>(packed.size()));
  EXPECT_EQ(status, Z_OK);
  out.resize(length);
  return out;
}

TEST(PdfWriterTest, OneDeflaterCompressesBufferAfterBuffer) {
  std::string page;
  for (int i = 0; i < 2000; ++i)
    page += "283 " + std::to_string(i) + " Td (Row) Tj\n";
  // The order matters: an empty and a short buffer follow a long one, so bytes or state left over
  // from the buffer before would show.
  const std::string inputs[] = {page, "", "q Q\n", page.substr(100)};
  Deflater deflater;
  for (const std::string& input : inputs) {
    const std::string packed = deflater.Compress(input);
    EXPECT_EQ(Inflate(packed, input.size() + 1), input);
    if (input.size() > 1000) {
      EXPECT_LT(packed.size(), input.size() / 4);
    }
  }
}

#ifndef _WIN32
// /dev/full opens normally and fails on writing, so the error has to be carried through to the
// result of Finish.
TEST(PdfWriterTest, AFileThatCannotTakeTheBytesIsAFailure) {
  std::FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  PdfFile pdf(full);
  const int object = pdf.Reserve();
  pdf.Stream(object, "", std::string(1 << 20, 'x'));
  EXPECT_FALSE(pdf.Finish(object, object));
}
#endif

}  // namespace
}  // namespace r10::report
