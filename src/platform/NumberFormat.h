// Number formatting with the host platform's format patterns, the regional
// separators coming from FormatSettings.
#pragma once

#include <string>
#include <string_view>

namespace r10::platform {

struct FormatSettings;

// Formats with a pattern of up to three sections separated by ';' (positive;
// negative; zero). In a section: '0' a digit always shown, '#' a digit shown
// when significant, ',' anywhere before the decimal point turns on thousands
// grouping, '.' the decimal point; text in quotes and any other character is
// copied. The negative section formats the absolute value (so "-#,0.00" shows
// the minus itself); with a single section a minus is put in front.
// Rounding is half away from zero on the exact value, as the host's own
// formatting does. An empty pattern gives the shortest text that reads back
// as the same number, with the regional decimal separator.
std::string FormatFloat(std::string_view pattern, double value, const FormatSettings& settings);

}  // namespace r10::platform
