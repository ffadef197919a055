/*
 * Starts from the defaults in FormatSettings and, on Windows, overwrites the four separators with
 * the user's own.
 */
#include "platform/FormatSettings.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/Text.h"
#endif

namespace r10::platform {
namespace {

#ifdef _WIN32
void ReadLocale(LCTYPE item, std::string& target) {
  wchar_t buffer[16] = {};
  const int length = GetLocaleInfoW(LOCALE_USER_DEFAULT, item, buffer, 16);
  // The length includes the closing NUL, so 0 is a failure and 1 an empty setting; either way the
  // target keeps its default.
  if (length > 1) {
    target = Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(buffer),
                                             static_cast<std::size_t>(length - 1)));
  }
}
#endif

}  // namespace

FormatSettings SystemFormatSettings() {
  FormatSettings settings;
#ifdef _WIN32
  ReadLocale(LOCALE_SDECIMAL, settings.DecimalSeparator);
  ReadLocale(LOCALE_STHOUSAND, settings.ThousandSeparator);
  ReadLocale(LOCALE_SDATE, settings.DateSeparator);
  ReadLocale(LOCALE_STIME, settings.TimeSeparator);
#endif
  return settings;
}

FormatSettings& LibraryFormatSettings() {
  // Filled once, then shared: a change made through the reference reaches later callers.
  static FormatSettings settings = SystemFormatSettings();
  return settings;
}

}  // namespace r10::platform
