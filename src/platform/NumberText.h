// Numbers as text under the regional settings: the platform's FloatToStr,
// StrToFloat and StrToInt, and the shortest exact decimal digits of a double
// that other formatters build on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/DateTime.h"

namespace r10::platform {

struct FormatSettings;

// The shortest digit string that reads back as `value` (no sign, no point)
// and the decimal exponent: value = 0.DIGITS * 10^exponent. Zero gives "0"
// and exponent 1. `value` must be finite.
struct DecimalDigits {
  bool Negative = false;
  std::string Digits;
  int Exponent = 0;
};
DecimalDigits ShortestDigits(double value);

// Up to 15 significant digits, no exponent for ordinary magnitudes, the
// regional decimal separator: 1.5 -> "1,5", 100 -> "100".
std::string FloatToStr(double value, const FormatSettings& settings);

// Leading and trailing blanks allowed; either the regional decimal separator
// or none. Returns false for anything else.
bool TextToFloat(std::string_view text, const FormatSettings& settings, double& value);
// Optional sign and decimal digits, leading/trailing blanks allowed.
bool TextToInt(std::string_view text, std::int64_t& value);

// The short date format, followed by " hh:nn:ss" when the time is not midnight.
std::string DateTimeToStr(TDateTime value, const FormatSettings& settings);

}  // namespace r10::platform
