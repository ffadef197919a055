/*
 * Checks the conversion between calendar parts and a double that counts days from 30 December
 * 1899, and the text made from such a value by a pattern. One table drives both directions of the
 * conversion, and the formatting test encodes its sample value with the same function.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "platform/DateTime.h"
#include "platform/Error.h"
#include "platform/FormatSettings.h"

namespace r10::platform {
namespace {

TEST(DateTimeTest, DayCountsFromTheEpoch) {
  const struct {
    DateParts Parts;
    // The whole part counts days and the size of the fraction is the time of day, so 6:00 on 29
    // December 1899 is -1 - 0.25 = -1.25, not -0.75.
    double Value;
  } cases[] = {
      {{1899, 12, 30}, 0.0},
      {{1900, 1, 1}, 2.0},
      {{1899, 12, 29, 6}, -1.25},  // before the epoch the fraction still runs forward
      {{2000, 2, 29}, 36585.0},
      {{2024, 4, 1, 3}, 45383.125},
      {{2024, 12, 31, 23, 59, 59, 999}, 45657.0 + 86399999.0 / 86400000.0},
      {{1, 1, 1}, -693593.0},
      {{9999, 12, 31}, 2958465.0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(EncodeDateTime(c.Parts), c.Value) << c.Value;
    const DateParts back = DecodeDateTime(c.Value);
    EXPECT_EQ(back.Year, c.Parts.Year) << c.Value;
    EXPECT_EQ(back.Month, c.Parts.Month) << c.Value;
    EXPECT_EQ(back.Day, c.Parts.Day) << c.Value;
    EXPECT_EQ(back.Hour, c.Parts.Hour) << c.Value;
    EXPECT_EQ(back.Millisecond, c.Parts.Millisecond) << c.Value;
  }
}

TEST(DateTimeTest, AFractionThatRoundsToMidnightMovesToTheNextDay) {
  // 1e-10 of a day is under 9 microseconds, so the time of 31 March 2024 rounds up to a full day
  // and has to carry into 1 April, month included.
  const DateParts parts = DecodeDateTime(45383.0 - 1e-10);
  EXPECT_EQ(parts.Day, 1);
  EXPECT_EQ(parts.Month, 4);
  EXPECT_EQ(parts.Hour, 0);
}

TEST(DateTimeTest, ImpossibleDatesAndValuesAreErrors) {
  EXPECT_THROW(EncodeDateTime({2023, 2, 29}), Error);
  EXPECT_THROW(EncodeDateTime({2024, 13, 1}), Error);
  EXPECT_THROW(EncodeDateTime({2024, 1, 1, 24}), Error);
  EXPECT_THROW(DecodeDateTime(1e300), Error);
  EXPECT_THROW(DecodeDateTime(std::nan("")), Error);
  // The lowest day is -693593, 1 January of year 1; one day earlier has no year to name.
  EXPECT_THROW(DecodeDateTime(-693594.0), Error);
}

TEST(FormatDateTimeTest, PatternsUseTheRegionalSeparators) {
  FormatSettings brazil;
  FormatSettings german;
  german.DateSeparator = ".";
  german.TimeSeparator = "-";
  // Parts of one digit show the padding: d gives 5, dd gives 05, and 45 milliseconds under zzz
  // give 045.
  const double value = EncodeDateTime({2024, 3, 5, 7, 8, 9, 45});
  const struct {
    const char* Pattern;
    const FormatSettings& Settings;
    const char* Text;
  } cases[] = {
      {"dd/mm/yyyy", brazil, "05/03/2024"},
      {"dd/mm/yyyy", german, "05.03.2024"},
      {"dd/mm/yyyy hh:nn:ss", brazil, "05/03/2024 07:08:09"},
      {"dd/mm/yyyy hh:nn:ss", german, "05.03.2024 07-08-09"},
      {"d/m/yy", brazil, "5/3/24"},
      {"hh:mm", brazil, "07:08"},  // m after h is the minute
      {"h:n:s.zzz", brazil, "7:8:9.045"},
      {"'Data:' dd \"de\" mm", brazil, "Data: 05 de 03"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatDateTime(c.Pattern, value, c.Settings), c.Text);
}

}  // namespace
}  // namespace r10::platform
