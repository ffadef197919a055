/*
 * Converts numbers and dates to text and back under the regional settings. ShortestDigits breaks a
 * double into sign, digits and exponent, and FloatToStr rebuilds plain notation from them when
 * printf would have chosen an exponent. The parsers strip blanks, put the text into the form
 * from_chars takes and accept it only if it is consumed to the end. They report failure through
 * their return value and raise nothing of their own.
 */
#include "platform/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/FormatSettings.h"

namespace r10::platform {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Returns a narrower view of the same characters, so it lives no longer than the caller's text.
std::string_view StripBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

}  // namespace

DecimalDigits ShortestDigits(double value) {
  DecimalDigits result;
  if (value == 0) {
    result.Digits.assign(1, '0');
    result.Exponent = 1;
    return result;
  }
  result.Negative = value < 0;
  char buffer[64];
  // Scientific form d.dddde±x is the easiest to take apart.
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific)
          .ptr;
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  const auto e = text.find('e');
  for (char c : text.substr(0, e)) {
    if (c != '.') result.Digits.push_back(c);
  }
  while (result.Digits.size() > 1 && result.Digits.back() == '0')
    result.Digits.pop_back();
  // The point moves from after the first digit to before it, hence the 1: 1234.5 is 1.2345e+03 and
  // gives "12345" with exponent 4. The copy gives atoi the terminating null that the buffer lacks.
  result.Exponent = std::atoi(std::string(text.substr(e + 1)).c_str()) + 1;
  return result;
}

std::string FloatToStr(double value, const FormatSettings& settings) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  std::string text(buffer);
  // %.15g turns to an exponent below 0.0001 and from 1e15 upwards; everything between is finished
  // here.
  if (text.find('e') == std::string::npos) {
    const auto point = text.find('.');
    if (point != std::string::npos) text.replace(point, 1, settings.DecimalSeparator);
    return text;
  }
  // Large or tiny magnitudes: plain digits from the exact decimal form.
  const DecimalDigits d = ShortestDigits(value);
  std::string out;
  if (d.Negative) out += '-';
  const auto exponent = static_cast<std::size_t>(d.Exponent > 0 ? d.Exponent : -d.Exponent);
  // 0.00001 has digits "1" and exponent -4, so four zeros go between the separator and the digit.
  // 1e15 has exponent 16 and one digit, so fifteen zeros follow it. Otherwise the point falls
  // inside the digits.
  if (d.Exponent <= 0) {
    out += '0';
    out += settings.DecimalSeparator;
    out.append(exponent, '0');
    out += d.Digits;
  } else if (exponent >= d.Digits.size()) {
    out += d.Digits;
    out.append(exponent - d.Digits.size(), '0');
  } else {
    out.append(d.Digits, 0, exponent);
    out += settings.DecimalSeparator;
    out.append(d.Digits, exponent, std::string::npos);
  }
  return out;
}

// `value` counts only when the result is true: "12x" stores 12 before the leftover character makes
// it fail.
bool TextToFloat(std::string_view text, const FormatSettings& settings, double& value) {
  text = StripBlanks(text);
  if (text.empty()) return false;
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The regional separator is tested first, so with ',' as separator "1,5" is read and "1.5" or
    // "1.234,5" is refused, which also rules out '.' and ',' as thousands marks.
    if (text.compare(i, settings.DecimalSeparator.size(), settings.DecimalSeparator) == 0 &&
        !settings.DecimalSeparator.empty()) {
      plain.push_back('.');
      // The loop's own step covers the last byte of a separator longer than one.
      i += settings.DecimalSeparator.size() - 1;
    } else if (text[i] == '.' || text[i] == ',') {
      return false;
    } else {
      plain.push_back(text[i]);
    }
  }
  const char* first = plain.data();
  // from_chars takes a leading minus but no plus.
  if (*first == '+') ++first;
  const auto result = std::from_chars(first, plain.data() + plain.size(), value);
  return result.ec == std::errc() && result.ptr == plain.data() + plain.size();
}

// A number outside the 64-bit range returns false and leaves `value` as it was.
bool TextToInt(std::string_view text, std::int64_t& value) {
  text = StripBlanks(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

std::string DateTimeToStr(TDateTime value, const FormatSettings& settings) {
  const DateParts parts = DecodeDateTime(value);
  std::string text = FormatDateTime(settings.ShortDateFormat, value, settings);
  // Only whole hours, minutes and seconds count, so a remaining fraction of a second adds no time.
  if (parts.Hour != 0 || parts.Minute != 0 || parts.Second != 0) {
    text += ' ';
    text += FormatDateTime("hh:nn:ss", value, settings);
  }
  return text;
}

}  // namespace r10::platform
