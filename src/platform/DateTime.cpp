/*
 * Converts between calendar fields and a day count whose fraction is the time of day, and writes
 * such a value by a pattern. Both directions go through a day number in which 0001-01-01 is day 1,
 * shifted by kEpochOffset. FormatDateTime decodes the value once, then walks the pattern from left
 * to right, remembering whether the last letter run was an hour.
 */
#include "platform/DateTime.h"

#include <cmath>
#include <cstdio>

#include "platform/Error.h"
#include "platform/FormatSettings.h"

namespace r10::platform {
namespace {

// Days from 0001-01-01 (day 1) to 1899-12-30.
constexpr long kEpochOffset = 693594;

bool IsLeap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Days of the earlier months, then 365 for each earlier year plus its leap days. 1900-01-01 gives
// 1 + 693135 + 474 - 18 + 4 = 693596, which is 2 after kEpochOffset is taken off.
long DayNumber(int year, int month, int day) {
  long days = day;
  for (int m = 1; m < month; ++m)
    days += DaysInMonth(year, m);
  const long y = year - 1;
  return days + y * 365 + y / 4 - y / 100 + y / 400;
}

std::string TwoDigits(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

}  // namespace

TDateTime EncodeDateTime(const DateParts& p) {
  // The order matters: year and month are checked before DaysInMonth, which indexes its table with
  // month - 1.
  if (p.Year < 1 || p.Year > 9999 || p.Month < 1 || p.Month > 12 || p.Day < 1 ||
      p.Day > DaysInMonth(p.Year, p.Month) || p.Hour < 0 || p.Hour > 23 || p.Minute < 0 ||
      p.Minute > 59 || p.Second < 0 || p.Second > 59 || p.Millisecond < 0 || p.Millisecond > 999) {
    throw Error("Data ou hora inválida.");
  }
  // Milliseconds of the day over 86400000: 06:00 is 21600000, so 0.25.
  const double time =
      (p.Hour * 3600000.0 + p.Minute * 60000.0 + p.Second * 1000.0 + p.Millisecond) / 86400000.0;
  const double days = static_cast<double>(DayNumber(p.Year, p.Month, p.Day) - kEpochOffset);
  // Before the epoch the fraction still counts forward within the day.
  return days >= 0 ? days + time : days - time;
}

DateParts DecodeDateTime(TDateTime value) {
  // 0001-01-01 to 9999-12-31 inclusive.
  if (!std::isfinite(value) || value <= -693594.0 || value >= 2958466.0) {
    throw Error("Data ou hora inválida.");
  }
  DateParts parts;
  // trunc goes toward zero, matching the encoder's sign rule: -1.25 splits into day -1 and 0.25,
  // which is 06:00 on 29 December 1899.
  double whole = std::trunc(value);
  double fraction = std::fabs(value - whole);
  // A binary fraction seldom holds a time exactly, so rounding is needed; cutting off could show a
  // millisecond too few.
  auto milliseconds = static_cast<long long>(std::llround(fraction * 86400000.0));
  if (milliseconds >= 86400000LL) {  // rounding reached the next day
    milliseconds -= 86400000LL;
    whole += value >= 0 ? 1 : -1;
  }
  long day = static_cast<long>(whole) + kEpochOffset;  // day 1 = 0001-01-01
  int year = 1;
  // Jump by 400-year cycles, then walk.
  const long cycles = (day - 1) / 146097;
  // A 400-year Gregorian cycle has 146097 days. Dividing day - 1 keeps the cycle's last day in it:
  // day 146097 stays in year 400 instead of becoming day 0 of year 401.
  year += static_cast<int>(cycles * 400);
  day -= cycles * 146097;
  while (day > (IsLeap(year) ? 366 : 365))
    day -= IsLeap(year++) ? 366 : 365;
  int month = 1;
  while (day > DaysInMonth(year, month))
    day -= DaysInMonth(year, month++);
  parts.Year = year;
  parts.Month = month;
  parts.Day = static_cast<int>(day);
  parts.Hour = static_cast<int>(milliseconds / 3600000);
  parts.Minute = static_cast<int>(milliseconds / 60000 % 60);
  parts.Second = static_cast<int>(milliseconds / 1000 % 60);
  parts.Millisecond = static_cast<int>(milliseconds % 1000);
  return parts;
}

// A value outside the supported range throws even when the pattern holds no letters, since
// decoding comes first.
std::string FormatDateTime(std::string_view pattern, TDateTime value,
                           const FormatSettings& settings) {
  const DateParts p = DecodeDateTime(value);
  std::string out;
  bool lastWasHour = false;
  std::size_t i = 0;
  // Length of the run of one letter from i on. Setting bit 0x20 folds ASCII capitals, so "DD"
  // works like "dd".
  const auto runOf = [&](char letter) {
    std::size_t n = 0;
    while (i + n < pattern.size() && (pattern[i + n] | 0x20) == letter)
      ++n;
    return n;
  };
  while (i < pattern.size()) {
    const char c = pattern[i];
    const char lower = static_cast<char>(c | 0x20);
    if (c == '"' || c == '\'') {
      // A quote that is never closed takes the rest of the pattern as literal text.
      const std::size_t close = pattern.find(c, i + 1);
      const std::size_t end = close == std::string_view::npos ? pattern.size() : close;
      out.append(pattern.substr(i + 1, end - i - 1));
      i = end == pattern.size() ? end : end + 1;
      continue;
    }
    if (c == '/') {
      out += settings.DateSeparator;
      ++i;
      continue;
    }
    if (c == ':') {
      out += settings.TimeSeparator;
      ++i;
      continue;
    }
    if (lower == 'd' || lower == 'm' || lower == 'y' || lower == 'h' || lower == 'n' ||
        lower == 's' || lower == 'z') {
      const std::size_t n = runOf(lower);
      i += n;
      switch (lower) {
        case 'd':
          out += n >= 2 ? TwoDigits(p.Day) : std::to_string(p.Day);
          break;
        case 'm':
          if (lastWasHour) {  // "hh:mm" means minutes
            out += n >= 2 ? TwoDigits(p.Minute) : std::to_string(p.Minute);
          } else {
            out += n >= 2 ? TwoDigits(p.Month) : std::to_string(p.Month);
          }
          break;
        case 'y': {
          char buffer[16];
          // One or two letters give 24 for 2024; three or more give 2024.
          if (n <= 2) {
            std::snprintf(buffer, sizeof buffer, "%02d", p.Year % 100);
          } else {
            std::snprintf(buffer, sizeof buffer, "%04d", p.Year);
          }
          out += buffer;
          break;
        }
        case 'h':
          out += n >= 2 ? TwoDigits(p.Hour) : std::to_string(p.Hour);
          break;
        case 'n':
          out += n >= 2 ? TwoDigits(p.Minute) : std::to_string(p.Minute);
          break;
        case 's':
          out += n >= 2 ? TwoDigits(p.Second) : std::to_string(p.Second);
          break;
        default: {  // 'z'
          char buffer[16];
          // Milliseconds take three digits whatever the run's length: 7 becomes 007.
          std::snprintf(buffer, sizeof buffer, "%03d", p.Millisecond);
          out += buffer;
          break;
        }
      }
      // Only letter runs change this flag. In "hh:mm" the separator leaves it set and mm means
      // minutes; in "hh:nn mm" the nn clears it and mm is the month.
      lastWasHour = lower == 'h';
      continue;
    }
    out.push_back(c);
    ++i;
  }
  return out;
}

}  // namespace r10::platform
