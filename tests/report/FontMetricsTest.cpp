#include <gtest/gtest.h>

#include "report/FontMetrics.h"

namespace r10::report {
namespace {

FontKey Key(double size, bool bold = false, bool italic = false) {
  Font f;
  f.Size = size;
  f.Bold = bold;
  f.Italic = italic;
  return KeyOf(f);
}

TEST(FontMetricsTest, WidthsFollowArialsMetrics) {
  // Arial's "A" is 667/1000 em: at 10 pt, 6.67 pt = 2353 um.
  EXPECT_EQ(TextWidth(Key(10), "A"), 2353);
  // Where Arial's widths are not Helvetica's: the plus-minus sign is 549/1000 em, not 584.
  EXPECT_EQ(TextWidth(Key(10), "\xC2\xB1"), 1937);
  // Bold digits are as wide as regular ones (556); bold "t" is wider (333 vs 278).
  EXPECT_EQ(TextWidth(Key(10, true), "0123"), TextWidth(Key(10), "0123"));
  EXPECT_GT(TextWidth(Key(10, true), "t"), TextWidth(Key(10), "t"));
  // Italic faces measure like their upright faces.
  EXPECT_EQ(TextWidth(Key(8, false, true), "Registro"), TextWidth(Key(8), "Registro"));
  EXPECT_EQ(TextWidth(Key(8, true, true), "Registro"), TextWidth(Key(8, true), "Registro"));
  // Accented letters are measured as their Windows-1252 characters (ç = c, ã = a).
  EXPECT_EQ(TextWidth(Key(9), "Carcaças"), TextWidth(Key(9), "Carcacas"));
  EXPECT_EQ(TextWidth(Key(9), ""), 0);
  // A character outside Windows-1252 prints as '?'.
  EXPECT_EQ(TextWidth(Key(9), "\xE2\x82\xAC"), TextWidth(Key(9), "0"));  // the euro sign, 0x80
  EXPECT_EQ(TextWidth(Key(9), "\xE4\xB8\xAD"), TextWidth(Key(9), "?"));
}

TEST(FontMetricsTest, AscentAndLineHeightScaleWithSize) {
  EXPECT_EQ(Ascent(Key(10)), 3193);  // 0.905 em
  EXPECT_EQ(LineHeight(Key(10)), 4057);
  EXPECT_EQ(Ascent(Key(20)), 6385);
}

TEST(FontMetricsTest, WrapBreaksAtBlanksAndInsideLongWords) {
  const FontKey font = Key(10);
  const Micro word = TextWidth(font, "sample");
  const struct {
    const char* Name;
    const char* Text;
    Micro Width;
    std::vector<std::string> Lines;
  } cases[] = {
      {"fits", "Hold: sample", 100000, {"Hold: sample"}},
      {"breaks at the blank", "Hold: sample", word + 500, {"Hold:", "sample"}},
      {"several blanks", "a  b", TextWidth(font, "a"), {"a", "b"}},
      {"long word cut", "ABCDEFGH", TextWidth(font, "ABC"), {"ABC", "DEF", "GH"}},
      {"hyphen", "re-measurement", TextWidth(font, "measurement"), {"re-", "measurement"}},
      {"newline kept", "one\ntwo", 100000, {"one", "two"}},
      {"narrower than a character", "AB", 10, {"A", "B"}},
      {"empty", "", 1000, {""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WrapText(font, c.Text, c.Width), c.Lines) << c.Name;
  }
}

TEST(FontMetricsTest, FitShrinksToTheFloorThenCutsAtTheEndWithAMark) {
  const std::string id = "105000350000007";
  const std::string reasons = "12,15,18,21,24,27,30,33,36,39,42,45,48,51";  // 41 characters
  const std::string ellipsis = "\xE2\x80\xA6";
  const struct {
    const char* Name;
    double Size;
    std::string Text;
    Micro Width;
    std::int32_t SizeCentiPt;  // the size it is drawn at
    bool Cut;
  } cases[] = {
      {"fits as it is", 7, id, 25000, 700, false},
      // 20.6 mm at 7 pt in the 17.99 mm SISBOV cell: 6.1 pt.
      {"a 15-digit ID shrinks whole", 7, id, 17990, 610, false},
      {"exactly as wide", 7, id, TextWidth(Key(7), id), 700, false},
      // 5 pt is the floor of 7 pt (70 % would be 4.9 pt) and of 6 pt.
      {"reasons past the floor are cut", 6, reasons, 17000, 500, true},
      {"the floor of a large size is 70 %", 20, id, 20000, 1400, true},
      {"even the mark does not fit", 7, id, 100, 500, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const FittedText fitted = FitText(Key(c.Size, true), c.Text, c.Width);
    EXPECT_EQ(fitted.Font.sizeCentiPt, c.SizeCentiPt);
    EXPECT_EQ(fitted.Font.face, Face::Bold);
    EXPECT_EQ(fitted.Cut, c.Cut);
    EXPECT_EQ(fitted.Width, TextWidth(fitted.Font, fitted.Text));
    if (c.Width >= TextWidth(fitted.Font, ellipsis)) {
      EXPECT_LE(fitted.Width, c.Width);
    }
    if (!c.Cut) {
      EXPECT_EQ(fitted.Text, c.Text);
      continue;
    }
    // Cut at its end only: what is left is the text's start, then the mark,
    // and one more character would not have fitted.
    ASSERT_TRUE(fitted.Text.ends_with(ellipsis));
    const std::string kept = fitted.Text.substr(0, fitted.Text.size() - ellipsis.size());
    EXPECT_TRUE(c.Text.starts_with(kept));
    if (c.Width >= TextWidth(fitted.Font, ellipsis)) {
      EXPECT_GT(TextWidth(fitted.Font, c.Text.substr(0, kept.size() + 1) + ellipsis), c.Width);
    }
  }
}

}  // namespace
}  // namespace r10::report
