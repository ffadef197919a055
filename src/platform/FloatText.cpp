/*
 * Writes numbers in two stages. Split turns the value into decimal digits and rounds them as text,
 * so no further binary error enters; Join then adds the sign and the regional separators.
 * FormatFixed and FormatNumber differ only in the thousands separator they pass.
 */
#include "platform/FloatText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/FormatSettings.h"

namespace r10::platform {
namespace {

constexpr int kPrecision = 20;

// Either scientific is filled and Join ignores the other fields, or it is empty and integer and
// fraction hold the number.
struct Parts {
  bool negative = false;
  std::string integer;     // digits, at least one
  std::string fraction;    // exactly the requested decimals
  std::string scientific;  // set instead when the number is too large
};

// Splits the value into its digits: 20 significant digits first, then
// rounded to `decimals` places.
Parts Split(long double value, int decimals) {
  // `decimals` must not be negative, as the size casts below rely on it.
  Parts parts;
  if (std::isnan(value)) {
    parts.scientific = "NAN";
    return parts;
  }
  if (std::isinf(value)) {
    parts.scientific = value < 0 ? "-INF" : "INF";
    return parts;
  }
  // to_chars, unlike printf, never looks at the C locale.
  char buffer[128];
  auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                               kPrecision - 1);
  const std::string sci(buffer, written.ptr);
  const std::size_t e = sci.find('e');
  const int exponent = std::atoi(sci.c_str() + e + 1);
  parts.negative = sci[0] == '-';
  std::string digits;
  for (std::size_t i = parts.negative ? 1 : 0; i < e; ++i) {
    if (sci[i] != '.') digits += sci[i];
  }
  // An exponent of 20 means 21 integer digits, more than the digits held. 1.5e25 loses its
  // trailing zeros and becomes "1.5E25".
  if (exponent >= kPrecision) {
    while (digits.size() > 1 && digits.back() == '0')
      digits.pop_back();
    std::string mantissa = digits.substr(0, 1);
    if (digits.size() > 1) mantissa += "." + digits.substr(1);
    parts.scientific = (parts.negative ? "-" : "") + mantissa + "E" + std::to_string(exponent);
    return parts;
  }
  // value * 10^decimals as digits, rounded half away from zero as the host
  // platform rounds (not to even).
  const int keep = exponent + 1 + decimals;
  std::string scaled;
  if (keep >= kPrecision) {
    scaled = digits + std::string(static_cast<std::size_t>(keep - kPrecision), '0');
  } else if (keep >= 0) {
    scaled = digits.substr(0, static_cast<std::size_t>(keep));
    if (digits[static_cast<std::size_t>(keep)] >= '5') {
      int i = static_cast<int>(scaled.size()) - 1;
      // The carry runs left through nines: 999.5 with no decimals turns "999" into "000", then
      // gains a leading 1. For 0.5 nothing is kept, and the inserted 1 is the whole result.
      for (; i >= 0 && scaled[i] == '9'; --i)
        scaled[i] = '0';
      if (i >= 0) {
        ++scaled[i];
      } else {
        scaled.insert(0, "1");
      }
    }
  }
  // Pads to at least one integer digit: 0.05 with two decimals keeps "5", which becomes "005" and
  // splits into "0" and "05".
  if (scaled.size() < static_cast<std::size_t>(decimals) + 1) {
    scaled.insert(0, static_cast<std::size_t>(decimals) + 1 - scaled.size(), '0');
  }
  parts.integer = scaled.substr(0, scaled.size() - static_cast<std::size_t>(decimals));
  parts.fraction = scaled.substr(scaled.size() - static_cast<std::size_t>(decimals));
  // The minimum spares the last digit when all are zeros.
  parts.integer.erase(0, std::min(parts.integer.find_first_not_of('0'), parts.integer.size() - 1));
  const bool zero = parts.integer.find_first_not_of('0') == std::string::npos &&
                    parts.fraction.find_first_not_of('0') == std::string::npos;
  // Tested after rounding, so -0.001 with two decimals has no minus sign.
  if (zero) parts.negative = false;
  return parts;
}

std::string Join(const Parts& parts, const std::string& thousands, const FormatSettings& settings) {
  if (!parts.scientific.empty()) {
    std::string text = parts.scientific;
    if (const std::size_t point = text.find('.'); point != std::string::npos) {
      text.replace(point, 1, settings.DecimalSeparator);
    }
    return text;
  }
  std::string text = parts.negative ? "-" : "";
  const std::size_t n = parts.integer.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Counts the digits still to come: with seven, separators fall before the second and fifth, as
    // in 1.234.567.
    if (i > 0 && (n - i) % 3 == 0) text += thousands;
    text += parts.integer[i];
  }
  if (!parts.fraction.empty()) text += settings.DecimalSeparator + parts.fraction;
  return text;
}

}  // namespace

std::string FormatFixed(long double value, int decimals, const FormatSettings& settings) {
  return Join(Split(value, decimals), "", settings);
}

std::string FormatNumber(long double value, int decimals, const FormatSettings& settings) {
  return Join(Split(value, decimals), settings.ThousandSeparator, settings);
}

}  // namespace r10::platform
