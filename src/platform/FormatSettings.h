// Regional settings: the one source of separators and the short date format.
// On Windows they come from the user's regional settings; elsewhere they are
// Brazilian Portuguese unless a caller sets them.
#pragma once

#include <string>

namespace r10::platform {

struct FormatSettings {
  std::string DecimalSeparator = ",";
  std::string ThousandSeparator = ".";
  std::string DateSeparator = "/";
  std::string TimeSeparator = ":";
  // Pattern letters as in FormatDateTime; "/" stands for DateSeparator.
  std::string ShortDateFormat = "dd/mm/yyyy";
};

// The regional settings as the machine gives them.
FormatSettings SystemFormatSettings();

// The library's settings, read from the machine on first use.
FormatSettings& LibraryFormatSettings();

}  // namespace r10::platform
