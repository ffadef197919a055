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

TEST(FontMetricsTest, WidthsFollowTheBaseFontMetrics) {
  // Helvetica "A" is 667/1000 em: at 10 pt, 6.67 pt = 2353 um.
  EXPECT_EQ(TextWidth(Key(10), "A"), 2353);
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

}  // namespace
}  // namespace r10::report
