/*
 * Checks how report values become text: first the number patterns by themselves, then FormatValue,
 * which also handles empty values, texts and dates. The number table runs under two sets of
 * separators, so a sign fixed in the code instead of taken from the settings would show up.
 */
#include <gtest/gtest.h>

#include "platform/DateTime.h"
#include "platform/FormatSettings.h"
#include "platform/NumberFormat.h"
#include "report/DisplayFormat.h"

namespace r10::report {
namespace {

using platform::FormatSettings;

// The defaults already write 1.234,50 and 05/04/2024, so nothing needs setting.
FormatSettings Brazil() {
  return FormatSettings{};
}

FormatSettings English() {
  FormatSettings s;
  s.DecimalSeparator = ".";
  s.ThousandSeparator = ",";
  s.DateSeparator = "-";
  return s;
}

TEST(FormatFloatTest, PatternsOfTheReports) {
  // Sections stand for positive, negative and zero, parted by semicolons. A negative section
  // brings its own sign, so -3 under (#,0.00) gives (3,00) with no minus added. Without a third
  // section zero uses the first, and so does a negative value that rounds to zero, such as -0.004.
  const struct {
    const char* Pattern;
    double Value;
    const char* Brazil;
    const char* English;
  } cases[] = {
      {"#,0.00;-#,0.00", 1234.5, "1.234,50", "1,234.50"},
      {"#,0.00;-#,0.00", -1234.5, "-1.234,50", "-1,234.50"},
      {"#,0.00;-#,0.00", 0, "0,00", "0.00"},
      {"#,0.00;-#,0.00", 5.675, "5,67", "5.67"},   // 5.67499999... in binary
      {"#,0.00;-#,0.00", 7.125, "7,13", "7.13"},   // exact tie: away from zero
      {"#,0.00;-#,0.00", -0.004, "0,00", "0.00"},  // rounds to zero: no minus
      {"#,0.000;-#,0.000", 1234567.8916, "1.234.567,892", "1,234,567.892"},
      {"#,0.000;-#,0.000", 1234567.8915, "1.234.567,891", "1,234,567.891"},  // ...8914999 in binary
      {"#,0.000;-#,0.000", 999.9996, "1.000,000", "1,000.000"},              // carry into grouping
      {"0.##", 2.5, "2,5", "2.5"},
      {"0.##", 2, "2", "2"},
      {"#,0", -1234567, "-1.234.567", "-1,234,567"},  // one section: minus in front
      {"#,0.00;(#,0.00);zero", 0, "zero", "zero"},
      {"#,0.00;(#,0.00)", -3, "(3,00)", "(3.00)"},
      {"\"R$ \"#,0.00", 10, "R$ 10,00", "R$ 10.00"},
      {"", 0.1, "0,1", "0.1"},
      {"", 1e20, "1E20", "1E20"},
      // One place past the last decides unless it is a 5.
      {"0", 2.5, "3", "3"},             // exact tie
      {"0", 0.96, "1", "1"},            // carried while rounding one place more
      {"0.0", 9.96, "10,0", "10.0"},    // carried into a new digit
      {"0.00", 0.045, "0,04", "0.04"},  // 0.04499999... in binary
      {"0.000", 0.99996, "1,000", "1.000"},
      {"0.00", 5.62, "5,62", "5.62"},
  };
  for (const auto& c : cases) {
    // In a pattern ',' asks for grouping and '.' marks the decimals whatever the settings say;
    // these only choose the signs written.
    EXPECT_EQ(platform::FormatFloat(c.Pattern, c.Value, Brazil()), c.Brazil)
        << c.Pattern << " " << c.Value;
    EXPECT_EQ(platform::FormatFloat(c.Pattern, c.Value, English()), c.English)
        << c.Pattern << " " << c.Value;
  }
}

TEST(FormatValueTest, KindsFormatsAndBlankWhenZero) {
  const double date = platform::EncodeDateTime({2024, 4, 5, 7, 8, 9, 0});
  // BlankWhenZero touches zero alone: 12 and 6.5 print as usual. An empty value gives empty text
  // even under a number format. An empty format leaves the choice to the kind of value: 12 stays
  // "12" and a date takes the short form without its time.
  const struct {
    Value V;
    const char* Format;
    bool BlankWhenZero;
    const char* Expected;
  } cases[] = {
      {Value(), "#,0.00", false, ""},
      {Value::Text("Câmara 1"), "", false, "Câmara 1"},
      {Value::Number(0), "#,0.00;-#,0.00", true, ""},
      {Value::Number(0), "#,0.00;-#,0.00", false, "0,00"},
      {Value::Number(12), "", true, "12"},
      {Value::Number(6.5), "#,0.00;-#,0.00", true, "6,50"},
      {Value::Date(date), "dd/mm/yyyy", false, "05/04/2024"},
      {Value::Date(date), "dd/mm/yyyy hh:nn:ss", false, "05/04/2024 07:08:09"},
      {Value::Date(date), "", false, "05/04/2024"},  // the regional short date
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatValue(c.V, c.Format, c.BlankWhenZero, Brazil()), c.Expected) << c.Format;
  }
  // The slash in the pattern is a placeholder too, here filled with the '-' of the English
  // settings.
  EXPECT_EQ(FormatValue(Value::Date(date), "dd/mm/yyyy", false, English()), "05-04-2024");
}

}  // namespace
}  // namespace r10::report
