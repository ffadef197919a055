/*
 * Checks the plain and the grouped text of long double values at a given number of decimals.
 * Default settings write a decimal comma and dots between thousands.
 */
#include <gtest/gtest.h>

#include "platform/FloatText.h"
#include "platform/FormatSettings.h"

namespace r10::platform {
namespace {

TEST(FloatTextTest, FixedAndNumberFormats) {
  const FormatSettings brazil;
  // Rounding comes before grouping: 999.996 becomes 1000,00 and so gains a thousands dot that its
  // unrounded digits would not need. A value as large as 1.5e25 leaves both formats for the same
  // exponent form, without padding to two decimals.
  const struct {
    long double value;
    int decimals;
    const char* fixed;
    const char* number;
  } cases[] = {
      {1234567.5L, 2, "1234567,50", "1.234.567,50"},
      {0, 2, "0,00", "0,00"},
      {0, 0, "0", "0"},
      {-1234.5L, 0, "-1235", "-1.235"},  // rounds half away from zero
      {-0.001L, 2, "0,00", "0,00"},      // no sign on a zero result
      {999.996L, 2, "1000,00", "1.000,00"},
      {123, 0, "123", "123"},
      {0.125L, 2, "0,13", "0,13"},
      {0.006L, 2, "0,01", "0,01"},
      {0.004L, 2, "0,00", "0,00"},
      {0.0004L, 2, "0,00", "0,00"},
      {-12.5L, 1, "-12,5", "-12,5"},
      // 20 significant digits: the rest are zeros.
      {12345678901234567890.0L, 2, "12345678901234567890,00", "12.345.678.901.234.567.890,00"},
      {1.5e25L, 2, "1,5E25", "1,5E25"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatFixed(c.value, c.decimals, brazil), c.fixed) << c.fixed;
    EXPECT_EQ(FormatNumber(c.value, c.decimals, brazil), c.number) << c.number;
  }
  // The same value as in the first row, to show that both signs come from the settings.
  FormatSettings us;
  us.DecimalSeparator = ".";
  us.ThousandSeparator = ",";
  EXPECT_EQ(FormatNumber(1234567.5L, 2, us), "1,234,567.50");
}

}  // namespace
}  // namespace r10::platform
