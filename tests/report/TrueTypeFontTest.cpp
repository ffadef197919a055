#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "platform/Error.h"
#include "report/FontBytes.h"
#include "report/FontMetrics.h"
#include "report/PdfFonts.h"
#include "report/SystemFonts.h"
#include "report/TrueTypeFont.h"

namespace r10::report {
namespace {

using testing::LiberationSans;
using testing::WithFsType;

constexpr Face kFaces[] = {Face::Regular, Face::Bold, Face::Italic, Face::BoldItalic};

// Layout measures with the shared table and the PDF tells viewers those
// widths: the font embedded must draw each character as wide, or its glyphs
// would crowd or drift apart. Every character of Windows-1252, every face.
TEST(TrueTypeFontTest, TheEmbeddedFontsAdvanceAsTheSharedMetricsMeasure) {
  for (const Face face : kFaces) {
    const auto font = FindSystemFont(face);
    SCOPED_TRACE(font->Origin());
    EXPECT_TRUE(font->Family() == "Arial" || font->Family() == "Liberation Sans") << font->Family();
    EXPECT_EQ(font->Bold(), IsBold(face));
    EXPECT_EQ(font->Italic(), IsItalic(face));
    const std::uint16_t* widths = WidthTable(IsBold(face));
    for (unsigned code = 0x20; code <= 0xFF; ++code) {
      const char32_t character = Cp1252Character(static_cast<unsigned char>(code));
      if (character == 0x7F || (character >= 0x80 && character < 0xA0)) continue;  // controls
      const double advance = font->Advance(character);
      ASSERT_GE(advance, 0) << "no glyph for U+" << std::hex << static_cast<unsigned>(character);
      EXPECT_LE(std::abs(advance - widths[code - 0x20]), 0.5)
          << "code 0x" << std::hex << code << ": the font " << advance << ", the table " << std::dec
          << widths[code - 0x20];
    }
  }
}

std::vector<char32_t> Characters(const std::u32string& text) {
  const std::set<char32_t> distinct(text.begin(), text.end());
  return {distinct.begin(), distinct.end()};
}

// A subset keeps the glyphs of its characters and .notdef, nothing else: a
// subsetter that only shortened the cmap would keep every outline.
TEST(TrueTypeFontTest, ASubsetHoldsOnlyTheGlyphsOfItsCharacters) {
  const TrueTypeFont full(LiberationSans(), 0, "Liberation Sans");
  ASSERT_GT(full.GlyphCount(), 600u);

  const std::vector<char32_t> ascii = Characters(U"Registro de pH");
  const std::string program = full.Subset(ascii);
  const TrueTypeFont subset(program, 0, "subset");
  EXPECT_EQ(subset.GlyphCount(), ascii.size() + 1);
  for (const char32_t c : ascii)
    EXPECT_EQ(subset.Advance(c), full.Advance(c)) << static_cast<unsigned>(c);
  EXPECT_EQ(subset.Advance(U'x'), -1);
  EXPECT_EQ(subset.PostScriptName(), full.PostScriptName());
  EXPECT_EQ(subset.Family(), "Liberation Sans");
  EXPECT_LT(program.size(), 12000u);

  // Accented letters may be built of other glyphs, which come along.
  const std::vector<char32_t> accented = Characters(U"Carcaças Não Câmara Situação");
  const TrueTypeFont withAccents(full.Subset(accented), 0, "subset");
  for (const char32_t c : accented)
    EXPECT_GT(withAccents.Advance(c), 0) << static_cast<unsigned>(c);
  EXPECT_EQ(withAccents.Advance(U'é'), -1);
  EXPECT_LT(withAccents.GlyphCount(), accented.size() + 8);
}

TEST(TrueTypeFontTest, WhatIsNoTrueTypeFontIsAnErrorNamingItsOrigin) {
  const std::string font = LiberationSans();
  ASSERT_GT(font.size(), 2000u);
  const struct {
    const char* Name;
    std::string Bytes;
  } cases[] = {
      {"empty", ""},
      {"text", "Registro de pH em Meias Carcaças"},
      {"cut after its table directory", font.substr(0, 1000)},
      {"no outlines",
       [&font] {
         std::string noGlyf = font;  // the table renamed in the sorted directory
         noGlyf.replace(noGlyf.find("glyf", 12), 4, "glyg");
         return noGlyf;
       }()},
  };
  for (const auto& c : cases) {
    try {
      const TrueTypeFont bad(c.Bytes, 0, "/fontes/quebrada.ttf");
      ADD_FAILURE() << c.Name << ": read";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()),
                "Erro ao gerar o PDF: \"/fontes/quebrada.ttf\" não é uma fonte TrueType.")
          << c.Name;
    }
  }
}

// The OS/2 table's fsType: a licence that forbids embedding, or subsetting,
// or allows only bitmaps, rules the font out; preview-and-print and editable
// embedding allow it.
TEST(TrueTypeFontTest, TheLicenceBitsDecideWhetherASubsetMayBeEmbedded) {
  const std::string font = LiberationSans();
  const struct {
    std::uint16_t FsType;
    bool MayEmbed;
  } cases[] = {{0x0000, true},  {0x0002, false}, {0x0004, true},  {0x0008, true},
               {0x0100, false}, {0x0200, false}, {0x0108, false}, {0x020C, false}};
  for (const auto& c : cases) {
    const TrueTypeFont patched(WithFsType(font, c.FsType), 0, "patched");
    EXPECT_EQ(patched.MayEmbedSubset(), c.MayEmbed) << "fsType 0x" << std::hex << c.FsType;
  }
}

TEST(TrueTypeFontTest, TheDescriptorMetricsAreThoseOfTheFont) {
  const TrueTypeFont regular(LiberationSans(), 0, "regular");
  const TrueTypeFont italic(LiberationSans(false, true), 0, "italic");
  // Arial's (and Liberation's) ascent and descent: 0.905 and 0.212 em.
  EXPECT_EQ(regular.Metrics().Ascent, 905);
  EXPECT_EQ(regular.Metrics().Descent, -212);
  EXPECT_GT(regular.Metrics().CapHeight, 600);
  EXPECT_LT(regular.Metrics().CapHeight, regular.Metrics().Ascent);
  EXPECT_EQ(regular.Metrics().ItalicAngle, 0);
  EXPECT_LT(italic.Metrics().ItalicAngle, -5);
  const auto& box = regular.Metrics().BBox;
  EXPECT_LT(box[0], 0);
  EXPECT_LT(box[1], -200);
  EXPECT_GT(box[2], 1000);
  EXPECT_GT(box[3], 900);
  EXPECT_EQ(regular.PostScriptName(), "LiberationSans");
  EXPECT_EQ(italic.PostScriptName(), "LiberationSans-Italic");
}

}  // namespace
}  // namespace r10::report
