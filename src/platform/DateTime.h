// Dates and times as the report's arithmetic sees them: a day count since
// 30 December 1899 with the time of day as the fraction (so 0.125 is three
// hours). Calendar conversions are proleptic Gregorian.
#pragma once

#include <string>
#include <string_view>

namespace r10::platform {

struct FormatSettings;

using TDateTime = double;

struct DateParts {
  int Year = 0;
  int Month = 0;
  int Day = 0;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int Millisecond = 0;
};

// Throws r10::Error for a date or time that does not exist.
TDateTime EncodeDateTime(const DateParts& parts);
DateParts DecodeDateTime(TDateTime value);

// Formats with the pattern letters of the host platform: d, dd, m, mm
// (month; minutes after h), yyyy, yy, h, hh, n, nn, s, ss, zzz; "/" and ":"
// stand for the regional date and time separators; text in double or single
// quotes is copied. Any other character is copied as it is.
std::string FormatDateTime(std::string_view pattern, TDateTime value,
                           const FormatSettings& settings);

}  // namespace r10::platform
