// Numbers as text with the regional separators, as the host platform's
// float-to-text conversion writes them: `FormatFixed` (a minus sign, the
// integer digits, the decimal separator and exactly `decimals` digits) and
// `FormatNumber` (the same with the thousands separator between groups of
// three integer digits). Both carry at most 20 significant digits: beyond
// them come zeros, and a number with more than 20 integer digits is written
// in scientific notation ("1,5E25"). A result that rounds to zero has no sign.
// They take extended precision; NumberText.h has the double conversions.
#pragma once

#include <string>

namespace r10::platform {

struct FormatSettings;

std::string FormatFixed(long double value, int decimals, const FormatSettings& settings);
std::string FormatNumber(long double value, int decimals, const FormatSettings& settings);

}  // namespace r10::platform
