// Oracle's conversions between numbers, dates and text, as pure functions:
// TO_CHAR with number and date format models, the implicit number-to-text
// conversion, TO_DATE, and the character-based SUBSTR and LIKE. Errors raise
// r10::Error with Oracle's message.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/DateTime.h"

namespace r10::db::sqlite {

struct NumericCharacters {
  char Decimal = '.';
  char Group = ',';
};

// TO_CHAR(value, format): 9 0 D G . , and the FM prefix. Rounds half away
// from zero on the exact decimal digits of `value`; too many integer digits
// give '#'s. Raises ORA-01481 for a format it does not read.
std::string FormatNumber(double value, std::string_view format, NumericCharacters chars);

// ROUND(value, decimals): half away from zero on the exact decimal digits.
double RoundDecimal(double value, int decimals);

// TO_CHAR(value) and number-to-text inside ||: the shortest exact digits, no
// leading zero before the decimal character, no trailing zeros.
std::string NumberText(double value, NumericCharacters chars);

// Reads 'NLS_NUMERIC_CHARACTERS = '',.''' (the third argument of TO_CHAR).
NumericCharacters ParseNlsNumericCharacters(std::string_view text, NumericCharacters current);

// TO_NUMBER(text): blanks around the number allowed, the session's decimal
// character or '.'; ORA-01722 otherwise.
double ParseNumber(std::string_view text, NumericCharacters chars);

// TO_CHAR(date, format) with DD MM MON MONTH YYYY YYY YY RRRR RR HH HH12
// HH24 MI SS AM PM D DY and quoted text; FM drops leading zeros.
std::string FormatDate(platform::TDateTime value, std::string_view format);

// TO_DATE(text, format), lenient as Oracle is without FX: any punctuation
// matches any punctuation and trailing elements may be missing.
platform::TDateTime ParseDate(std::string_view text, std::string_view format);

// SUBSTR on characters: start 0 counts as 1, a negative start counts from the
// end; no result (NULL) when nothing remains.
std::optional<std::string> Substr(std::string_view text, double start,
                                  std::optional<double> length);

// LIKE, case-sensitive, on characters; `escape` 0 for none.
bool Like(std::string_view text, std::string_view pattern, char32_t escape);

// Lower case of ASCII and Latin-1 letters.
std::string LowerCase(std::string_view text);

std::size_t CharLength(std::string_view text);

}  // namespace r10::db::sqlite
