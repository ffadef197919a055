/*
 * Turns numbers and dates into text and back under format masks, and handles strings by character
 * instead of by byte. Number output rests on decimal digit strings: a value becomes its shortest
 * digits plus a point position, and rounding and padding then work on characters. Number masks are
 * parsed once and kept in a small static cache, the one piece of state that outlives a call. Date
 * masks are read afresh on each call, with longer elements tried before their own prefixes. The
 * string functions share one UTF-8 decoder, which replaces malformed bytes and carries on.
 */
#include "db/sqlite/OracleFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Error.h"
#include "platform/FormatSettings.h"
#include "platform/KeptByText.h"
#include "platform/NumberText.h"
#include "platform/Text.h"

namespace r10::db::sqlite {
namespace {

[[noreturn]] void InvalidFormat() {
  throw Error("ORA-01481: invalid number format model");
}

// The digits of a whole number well inside a double's exact integers (most
// of a report's numbers), written directly: no shortest-form search. Nothing
// for any other value.
std::optional<std::string> WholeDigits(double value) {
  // The negated comparison also turns NaN away, and the limit keeps the cast to int64 in range.
  // Negative zero passes and comes out as "0", without a sign.
  if (!(std::fabs(value) < 1e15) || value != std::trunc(value)) return std::nullopt;
  char digits[24];
  const auto end =
      std::to_chars(digits, digits + sizeof digits, static_cast<std::int64_t>(value)).ptr;
  return std::string(digits, end);
}

// Decimal digits of |value| rounded half away from zero to `decimals`
// places: integer part (no leading zeros, empty for 0) and exactly
// `decimals` fraction digits.
void RoundedDigits(double value, int decimals, std::string& integer, std::string& fraction) {
  // Expects a finite, non-negative value, since a minus sign would end up among the digits, and
  // decimals of at least 0. Whole numbers need no rounding, only zeros for the fraction.
  if (std::optional<std::string> whole = WholeDigits(value)) {
    integer = *whole == "0" ? std::string() : std::move(*whole);
    fraction.assign(static_cast<std::size_t>(decimals), '0');
    return;
  }
  const platform::DecimalDigits d = platform::ShortestDigits(value);
  // All digits with the point after `point` of them.
  std::string digits = d.Digits == "0" ? std::string() : d.Digits;
  // The value reads as 0.DIGITS times ten to the power of Exponent: 12.5 is "125" with the point
  // after 2 digits.
  int point = d.Exponent;
  if (digits.empty()) point = 0;
  if (point < 0) {
    // Zeros go in front until the point sits at the start: 0.05 is "5" with exponent -1 and
    // becomes "05" with point 0.
    digits.insert(0, static_cast<std::size_t>(-point), '0');
    point = 0;
  }
  if (static_cast<int>(digits.size()) < point) {
    digits.append(static_cast<std::size_t>(point) - digits.size(), '0');
  }
  // Rounding looks at the first dropped digit alone, which is enough for half away from zero. With
  // 9.96 and one decimal, "996" has point 1 and keep 2; the 6 rounds "99" up to "00", the carry
  // puts a 1 in front, and "100" with point 2 gives "10" and "0".
  const int keep = point + decimals;
  if (static_cast<int>(digits.size()) > keep) {
    const bool up = digits[static_cast<std::size_t>(keep)] >= '5';
    digits.resize(static_cast<std::size_t>(keep));
    if (up) {
      int i = keep - 1;
      for (; i >= 0; --i) {
        if (digits[static_cast<std::size_t>(i)] == '9') {
          digits[static_cast<std::size_t>(i)] = '0';
        } else {
          ++digits[static_cast<std::size_t>(i)];
          break;
        }
      }
      // The carry ran off the front. This also covers keep 0: 0.5 without decimals leaves no
      // digits, and the inserted 1 becomes the whole result.
      if (i < 0) {
        digits.insert(digits.begin(), '1');
        ++point;
      }
    }
  }
  // After a carry both the string and point have grown by one, so the difference cannot drop below
  // zero here.
  digits.append(static_cast<std::size_t>(point + decimals) - digits.size(), '0');
  integer = digits.substr(0, static_cast<std::size_t>(point));
  fraction = digits.substr(static_cast<std::size_t>(point));
  const auto nonzero = integer.find_first_not_of('0');
  integer = nonzero == std::string::npos ? std::string() : integer.substr(nonzero);
}

// Reads one character at i and moves i past it; i must be inside the text. It advances by at least
// one byte even on bad input, so loops over it end.
int DecodeUtf8(std::string_view text, std::size_t& i, char32_t& cp) {
  const auto c = static_cast<unsigned char>(text[i]);
  int extra = 0;
  if (c < 0x80) {
    cp = c;
  } else if ((c & 0xE0) == 0xC0) {
    cp = c & 0x1F;
    extra = 1;
  } else if ((c & 0xF0) == 0xE0) {
    cp = c & 0x0F;
    extra = 2;
  } else if ((c & 0xF8) == 0xF0) {
    cp = c & 0x07;
    extra = 3;
  } else {
    cp = 0xFFFD;
  }
  ++i;
  for (int k = 0; k < extra; ++k) {
    // A cut-off sequence yields U+FFFD and leaves i on the byte that broke it, which is then read
    // as a character of its own.
    if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      cp = 0xFFFD;
      return 1;
    }
    cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    ++i;
  }
  return 1;
}

// Byte offset of each character, so that a character index can be turned into a cut that does not
// split a sequence.
std::vector<std::size_t> CharStarts(std::string_view text) {
  std::vector<std::size_t> starts;
  std::size_t i = 0;
  char32_t cp = 0;
  while (i < text.size()) {
    starts.push_back(i);
    DecodeUtf8(text, i, cp);
  }
  return starts;
}

// Picks the shortest form for the code point: U+00E9 needs two bytes, 0xC3 and 0xA9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Indexed by month minus 1. The first three letters double as the short name, for writing and for
// reading.
const char* const kMonths[] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                               "MAY",       "JUNE",     "JULY",     "AUGUST",
                               "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
// Sunday must stay first, because the weekday arithmetic in FormatDate gives 0 for it.
const char* const kDays[] = {"SUNDAY",   "MONDAY", "TUESDAY", "WEDNESDAY",
                             "THURSDAY", "FRIDAY", "SATURDAY"};

// Needs i within the string, or compare throws; a word longer than what is left simply does not
// match.
bool StartsWithWord(std::string_view upper, std::size_t i, std::string_view word) {
  return upper.compare(i, word.size(), word) == 0;
}

}  // namespace

namespace {

// A number format read once: a statement formats every row with the same
// few masks.
struct NumberMask {
  bool Fm = false;
  // Keeps the group characters between the digits, so its length can exceed IntSlots.
  std::string IntPart;
  std::string FracPart;
  bool InFraction = false;
  // D prints the session's decimal character, while a plain point in the mask stays a point.
  bool HasD = false;
  std::size_t Size = 0;  // without FM
  std::size_t IntSlots = 0;
  // Counted in digit slots, not in mask characters; npos when the integer part has no 0.
  std::size_t FirstZero = std::string::npos;
};

// For "9G990D00" this gives IntPart "9G990", FracPart "00", four slots, the first zero at slot 3
// and Size 8. A second decimal mark, a group mark behind the first one or a mask of FM alone is
// rejected.
NumberMask ReadNumberMask(std::string_view format) {
  NumberMask mask;
  std::string fmt = platform::UpperCase(format);
  if (fmt.rfind("FM", 0) == 0) {
    mask.Fm = true;
    fmt.erase(0, 2);
  }
  if (fmt.empty()) InvalidFormat();
  for (char c : fmt) {
    if (c == 'D' || c == '.') {
      if (mask.InFraction) InvalidFormat();
      mask.InFraction = true;
      continue;
    }
    if (c != '9' && c != '0' && c != 'G' && c != ',') InvalidFormat();
    if (mask.InFraction && (c == 'G' || c == ',')) InvalidFormat();
    (mask.InFraction ? mask.FracPart : mask.IntPart) += c;
  }
  mask.HasD = fmt.find('D') != std::string::npos;
  mask.Size = fmt.size();
  for (char c : mask.IntPart) {
    // Runs before the slot is counted, so FirstZero is the index of the 0 itself.
    if (c == '0' && mask.FirstZero == std::string::npos) mask.FirstZero = mask.IntSlots;
    if (c == '9' || c == '0') ++mask.IntSlots;
  }
  return mask;
}

// The shared pointer lets the caller hold on to the mask for as long as it formats with it.
std::shared_ptr<const NumberMask> CachedNumberMask(std::string_view format) {
  static platform::KeptByText<NumberMask, 4> masks;
  return masks.Get(format, [](std::string_view text) {
    return std::make_shared<const NumberMask>(ReadNumberMask(text));
  });
}

}  // namespace

std::string FormatNumber(double value, std::string_view format, NumericCharacters chars) {
  // Infinity and NaN have no decimal digits to lay out.
  if (!std::isfinite(value)) InvalidFormat();
  const std::shared_ptr<const NumberMask> kept = CachedNumberMask(format);
  const NumberMask& mask = *kept;
  const bool fm = mask.Fm;
  const std::string& intPart = mask.IntPart;
  const std::string& fracPart = mask.FracPart;
  const bool inFraction = mask.InFraction;
  const char decimalChar = mask.HasD ? chars.Decimal : '.';
  const std::size_t intSlots = mask.IntSlots;
  const std::size_t firstZero = mask.FirstZero;
  const int decimals = static_cast<int>(fracPart.size());
  std::string integer;
  std::string fraction;
  RoundedDigits(std::fabs(value), decimals, integer, fraction);
  // Tested after rounding, because a carry can add a digit: 9.96 under "9D9" becomes 10.0 and no
  // longer fits its one slot. The result is as wide as a padded number.
  if (integer.size() > intSlots) return std::string(mask.Size + 1, '#');
  // A value that rounds to zero loses its sign: -0.004 under "0D00" prints as 0.00.
  const bool negative =
      value < 0 && (!integer.empty() || fraction.find_first_not_of('0') != std::string::npos);

  // Integer slots print a digit from the first significant digit or the
  // leftmost 0 on; a lone 0 stands for zero when nothing else would print.
  const std::size_t firstDigit = intSlots - integer.size();
  std::size_t printFrom =
      std::min(firstDigit, firstZero == std::string::npos ? intSlots : firstZero);
  // Zero under "999" would otherwise print nothing. With decimals the slot stays empty, so 0.5
  // under "9D9" is ".5".
  if (printFrom == intSlots && decimals == 0 && intSlots > 0) printFrom = intSlots - 1;
  // Written in place: a group separator per mask character at most, the
  // sign and the decimal character besides.
  std::string body(intPart.size() + fraction.size() + 2, ' ');
  std::size_t n = 0;
  if (negative) body[n++] = '-';
  std::size_t slot = 0;
  bool printed = false;
  for (char c : intPart) {
    if (c == 'G' || c == ',') {
      // A separator before the first printed digit is dropped, and the padding at the end makes up
      // its width: 12 under "9G999" has no comma.
      if (printed) body[n++] = c == 'G' ? chars.Group : ',';
      continue;
    }
    if (slot >= printFrom) {
      // Slots between the mask's first 0 and the first real digit are filled with zeros: 7 under
      // "0999" gives 0007.
      body[n++] = slot < firstDigit ? '0' : integer[slot - firstDigit];
      printed = true;
    }
    ++slot;
  }
  // The second test lets a mask that ends in its decimal mark still print that mark.
  if (!fracPart.empty() || inFraction) {
    std::size_t keep = fraction.size();
    if (fm) {
      // Trailing zeros on 9 positions after the last 0 position go.
      const auto lastZero = fracPart.rfind('0');
      // Digits up to the last 0 of the mask are kept. Under "FM9D099", 1.5 has the fraction "500";
      // one digit is forced, the other two zeros go, and 1.5 remains.
      const std::size_t forced = lastZero == std::string::npos ? 0 : lastZero + 1;
      while (keep > forced && fraction[keep - 1] == '0')
        --keep;
    }
    body[n++] = decimalChar;
    for (std::size_t i = 0; i < keep; ++i)
      body[n++] = fraction[i];
  }
  body.resize(n);
  // One place more than the mask is reserved for the sign: 1234.5 under "9G999D00" fills 8
  // characters and gets one blank in front.
  if (!fm && body.size() < mask.Size + 1) body.insert(0, mask.Size + 1 - body.size(), ' ');
  return body;
}

double RoundDecimal(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  if (decimals < 0) {
    // Negative decimals round to tens, hundreds and so on: 1250 with -2 is 12.5 after scaling,
    // rounds to 13 and returns as 1300.
    const double scale = std::pow(10.0, -decimals);
    return std::round(value / scale) * scale;
  }
  std::string integer;
  std::string fraction;
  // Going through decimal digits rounds 1.005 to 1.01 at two places, although the stored binary
  // value lies slightly below 1.005. More than 40 decimals are treated as 40.
  RoundedDigits(std::fabs(value), std::min(decimals, 40), integer, fraction);
  const std::string text =
      (value < 0 ? "-" : "") + (integer.empty() ? "0" : integer) + "." + fraction + "0";
  return std::strtod(text.c_str(), nullptr);
}

std::string NumberText(double value, NumericCharacters chars) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "~" : "-~";
  if (std::optional<std::string> whole = WholeDigits(value)) return std::move(*whole);
  const platform::DecimalDigits d = platform::ShortestDigits(value);
  if (d.Digits == "0") return "0";
  std::string out = d.Negative ? "-" : "";
  const int n = static_cast<int>(d.Digits.size());
  // Far from the point the text switches to an exponent. The digits are read as 0.DIGITS, so
  // moving the point behind the first one lowers the exponent by 1: "125" with 42 becomes
  // 1.25E+41.
  if (d.Exponent > 40 || d.Exponent < -40) {
    out += d.Digits.substr(0, 1);
    if (n > 1) out += chars.Decimal + d.Digits.substr(1);
    out += "E" + std::string(d.Exponent - 1 >= 0 ? "+" : "-") +
           std::to_string(std::abs(d.Exponent - 1));
    return out;
  }
  // Three places for the point: before the digits (0.05 gives ".05"), behind them with zeros
  // filled in, or between them ("1255" with exponent 2 gives 12.55).
  if (d.Exponent <= 0) {
    out += chars.Decimal;
    out += std::string(static_cast<std::size_t>(-d.Exponent), '0') + d.Digits;
  } else if (d.Exponent >= n) {
    out += d.Digits + std::string(static_cast<std::size_t>(d.Exponent - n), '0');
  } else {
    out += d.Digits.substr(0, static_cast<std::size_t>(d.Exponent));
    out += chars.Decimal;
    out += d.Digits.substr(static_cast<std::size_t>(d.Exponent));
  }
  return out;
}

NumericCharacters ParseNlsNumericCharacters(std::string_view text, NumericCharacters current) {
  const std::string upper = platform::UpperCase(text);
  const auto eq = upper.find('=');
  if (upper.find("NLS_NUMERIC_CHARACTERS") == std::string::npos || eq == std::string::npos) {
    throw Error("ORA-12702: invalid NLS parameter string used in SQL function");
  }
  // The position was found in the upper-cased copy but cuts the original, so this relies on
  // UpperCase keeping byte positions.
  std::string value(platform::Trim(text.substr(eq + 1)));
  // The length test stops a single quote from serving as both ends.
  if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') {
    value = value.substr(1, value.size() - 2);
  }
  // Exactly two different bytes are wanted, decimal first: ',.' sets the comma as Decimal and the
  // point as Group. Equal characters would make numbers ambiguous.
  if (value.size() != 2 || value[0] == value[1]) {
    throw Error("ORA-12702: invalid NLS parameter string used in SQL function");
  }
  current.Decimal = value[0];
  current.Group = value[1];
  return current;
}

double ParseNumber(std::string_view text, NumericCharacters chars) {
  std::string plain;
  std::string_view trimmed = text;
  while (!trimmed.empty() && trimmed.front() == ' ')
    trimmed.remove_prefix(1);
  while (!trimmed.empty() && trimmed.back() == ' ')
    trimmed.remove_suffix(1);
  // The session's decimal character becomes a point and a point stays one, so both are read. Group
  // characters are passed on unchanged.
  for (char c : trimmed)
    plain += (c == chars.Decimal) ? '.' : c;
  platform::FormatSettings dot;
  dot.DecimalSeparator = ".";
  double value = 0;
  if (plain.empty() || !platform::TextToFloat(plain, dot, value)) {
    throw Error("ORA-01722: invalid number");
  }
  return value;
}

// Elements are matched in the upper-cased mask, while quoted text is copied from the original to
// keep its case; both are indexed by i. The order of the tests matters: DD before DDD would leave
// a stray D, and MON before MONTH a stray TH.
std::string FormatDate(platform::TDateTime value, std::string_view format) {
  const platform::DateParts p = platform::DecodeDateTime(value);
  const std::string upper = platform::UpperCase(format);
  std::string out;
  bool fm = false;
  auto num = [&](int v, int width) {
    std::string s = std::to_string(v);
    // Width is a minimum, so longer numbers are not cut; FM switches the zeros off.
    if (!fm && static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), '0');
    out += s;
  };
  std::size_t i = 0;
  while (i < upper.size()) {
    auto take = [&](std::string_view word) {
      if (!StartsWithWord(upper, i, word)) return false;
      i += word.size();
      return true;
    };
    if (format[i] == '"') {
      const auto end = format.find('"', i + 1);
      // Without a closing quote the rest of the mask is taken as literal text.
      out += format.substr(i + 1, end == std::string_view::npos ? end : end - i - 1);
      i = end == std::string_view::npos ? format.size() : end + 1;
    } else if (take("FM")) {
      // Each FM flips the setting for the elements behind it, so a second one brings the padding
      // back.
      fm = !fm;
    } else if (take("YYYY") || take("RRRR")) {
      num(p.Year, 4);
    } else if (take("YYY")) {
      num(p.Year % 1000, 3);
    } else if (take("YY") || take("RR")) {
      num(p.Year % 100, 2);
    } else if (take("MONTH")) {
      std::string name = kMonths[p.Month - 1];
      // Names are padded to nine characters, the length of SEPTEMBER, so columns line up.
      if (!fm) name.resize(9, ' ');
      out += name;
    } else if (take("MON")) {
      out += std::string(kMonths[p.Month - 1]).substr(0, 3);
    } else if (take("MM")) {
      num(p.Month, 2);
    } else if (take("DDD")) {
      // Whole days since 1 January plus 1, so 1 February is day 32.
      num(static_cast<int>(std::floor(value) -
                           std::floor(platform::EncodeDateTime({p.Year, 1, 1}))) +
              1,
          3);
    } else if (take("DD")) {
      num(p.Day, 2);
    } else if (take("DY")) {
      // Day number 1 gives index 0, Sunday. Adding 7 before the last remainder covers negative
      // results of fmod: day 0 gives -1 and then 6, Saturday.
      const int dow = static_cast<int>(std::fmod(std::floor(value) - 1, 7.0) + 7) % 7;
      out += std::string(kDays[dow]).substr(0, 3);
    } else if (take("D")) {
      num(static_cast<int>(std::fmod(std::floor(value) - 1, 7.0) + 7) % 7 + 1, 1);
    } else if (take("HH24")) {
      num(p.Hour, 2);
    } else if (take("HH12") || take("HH")) {
      // Hours 0 and 12 both show as 12, and 13 shows as 1.
      num(p.Hour % 12 == 0 ? 12 : p.Hour % 12, 2);
    } else if (take("MI")) {
      num(p.Minute, 2);
    } else if (take("SS")) {
      num(p.Second, 2);
    } else if (take("AM") || take("PM")) {
      out += p.Hour < 12 ? "AM" : "PM";
    } else if (std::string_view(" /-:,.;").find(format[i]) != std::string_view::npos) {
      out += format[i++];
    } else {
      throw Error("ORA-01821: date format not recognized");
    }
  }
  return out;
}

platform::TDateTime ParseDate(std::string_view text, std::string_view format) {
  const std::string upper = platform::UpperCase(format);
  const std::string input = platform::UpperCase(text);
  // Year, month and day stay at 1 when the text has nothing for them.
  platform::DateParts p{1, 1, 1};
  bool pm = false;
  bool twelve = false;
  std::size_t i = 0;  // in format
  std::size_t j = 0;  // in text
  auto skipBlanks = [&] {
    while (j < input.size() && input[j] == ' ')
      ++j;
  };
  // Stops after maxDigits, so "20240105" splits correctly under a mask without separators. The
  // digit count is returned for the RRRR rule.
  auto number = [&](int maxDigits, int& target) {
    skipBlanks();
    int digits = 0;
    int v = 0;
    while (j < input.size() && digits < maxDigits && input[j] >= '0' && input[j] <= '9') {
      v = v * 10 + (input[j++] - '0');
      ++digits;
    }
    if (digits == 0)
      throw Error("ORA-01858: a non-numeric character was found where a numeric was expected");
    target = v;
    return digits;
  };
  while (i < upper.size()) {
    skipBlanks();
    if (j >= input.size()) break;  // trailing elements may be missing
    auto take = [&](std::string_view word) {
      if (!StartsWithWord(upper, i, word)) return false;
      i += word.size();
      return true;
    };
    if (take("FX") || take("FM")) continue;
    if (take("YYYY") || take("RRRR")) {
      const int digits = number(4, p.Year);
      // take has already moved i, so the element just read lies four characters back. A year of
      // one or two digits gets a century: 49 is 2049 and 50 is 1950.
      if (digits <= 2 && upper.compare(i - 4, 4, "RRRR") == 0) p.Year += p.Year < 50 ? 2000 : 1900;
    } else if (take("YY") || take("RR")) {
      number(2, p.Year);
      p.Year += p.Year < 50 ? 2000 : 1900;
    } else if (take("MONTH") || take("MON")) {
      bool found = false;
      for (int m = 0; m < 12 && !found; ++m) {
        const std::string name = kMonths[m];
        // The full name is tried first, or "MARCH" would match as MAR and leave CH behind for the
        // next element.
        for (std::size_t len : {name.size(), std::size_t{3}}) {
          if (input.compare(j, len, name.substr(0, len)) == 0) {
            p.Month = m + 1;
            j += len;
            found = true;
            break;
          }
        }
      }
      if (!found) throw Error("ORA-01843: not a valid month");
    } else if (take("MM")) {
      number(2, p.Month);
      if (p.Month < 1 || p.Month > 12) throw Error("ORA-01843: not a valid month");
    } else if (take("DD")) {
      number(2, p.Day);
    } else if (take("HH24")) {
      number(2, p.Hour);
      // No lower bound is needed, as number reads digits without a sign.
      if (p.Hour > 23) throw Error("ORA-01850: hour must be between 0 and 23");
    } else if (take("HH12") || take("HH")) {
      number(2, p.Hour);
      twelve = true;
    } else if (take("MI")) {
      number(2, p.Minute);
      if (p.Minute > 59) throw Error("ORA-01851: minutes must be between 0 and 59");
    } else if (take("SS")) {
      number(2, p.Second);
      if (p.Second > 59) throw Error("ORA-01852: seconds must be between 0 and 59");
    } else if (take("AM") || take("PM")) {
      // Either element reads either marker, so a mask with AM still recognises PM in the text.
      pm = input.compare(j, 2, "PM") == 0;
      j += 2;
    } else if (std::string_view(" /-:,.;").find(upper[i]) != std::string_view::npos) {
      ++i;
      // The mark in the text is optional and need not be the same one: "2024/01/05" and "20240105"
      // both fit YYYY-MM-DD. Blanks are absent from this set because they are skipped separately.
      if (j < input.size() && std::string_view("/-:,.;").find(input[j]) != std::string_view::npos) {
        ++j;
      }
    } else if (upper[i] == '"') {
      const auto end = upper.find('"', i + 1);
      i = end == std::string::npos ? upper.size() : end + 1;
    } else {
      throw Error("ORA-01821: date format not recognized");
    }
  }
  skipBlanks();
  if (j < input.size())
    throw Error("ORA-01830: date format picture ends before converting entire input string");
  // Done after the loop because the AM or PM marker may stand before or behind the hour. 12 AM
  // becomes 0, 12 PM stays 12 and 3 PM becomes 15; with HH24 the marker has no effect.
  if (twelve) {
    if (p.Hour < 1 || p.Hour > 12) throw Error("ORA-01849: hour must be between 1 and 12");
    p.Hour = p.Hour % 12 + (pm ? 12 : 0);
  }
  if (p.Day < 1 || p.Day > 31)
    throw Error("ORA-01847: day of month must be between 1 and last day of month");
  try {
    // The check above knows no month lengths, so a date such as 31 April gets this far; an Error
    // raised here is restated with Oracle's message.
    return platform::EncodeDateTime(p);
  } catch (const Error&) {
    throw Error("ORA-01839: date not valid for the month");
  }
}

std::optional<std::string> Substr(std::string_view text, double start,
                                  std::optional<double> length) {
  const std::vector<std::size_t> starts = CharStarts(text);
  const auto count = static_cast<long long>(starts.size());
  if (!std::isfinite(start)) return std::nullopt;
  // The clamp comes before the cast, since converting a double beyond the range of long long is
  // undefined.
  long long from = static_cast<long long>(std::trunc(std::fmax(std::fmin(start, 1e15), -1e15)));
  if (from == 0) from = 1;
  // For "hello", -3 becomes 5 - 3 + 1 = 3, the first l. A start before the beginning ends up below
  // 1 and gives no result.
  if (from < 0) from = count + from + 1;
  if (from < 1 || from > count) return std::nullopt;
  long long take = count - from + 1;
  if (length) {
    if (!std::isfinite(*length)) {
      // Positive infinity leaves take as it is, the whole rest of the text.
      if (*length < 0 || std::isnan(*length)) return std::nullopt;
    } else {
      const long long wanted = static_cast<long long>(std::trunc(std::fmin(*length, 1e15)));
      if (wanted < 1) return std::nullopt;
      take = std::min(take, wanted);
    }
  }
  const std::size_t begin = starts[static_cast<std::size_t>(from - 1)];
  const auto endIndex = static_cast<std::size_t>(from - 1 + take);
  // Past the last character there is no further start, so the end of the text closes the cut.
  const std::size_t end = endIndex < starts.size() ? starts[endIndex] : text.size();
  if (end <= begin) return std::nullopt;
  return std::string(text.substr(begin, end - begin));
}

bool Like(std::string_view text, std::string_view pattern, char32_t escape) {
  std::vector<char32_t> t;
  std::vector<char32_t> p;
  char32_t cp = 0;
  for (std::size_t i = 0; i < text.size();) {
    DecodeUtf8(text, i, cp);
    t.push_back(cp);
  }
  // Pattern items: a literal (escaped or plain) or a wildcard.
  std::vector<int> kind;  // 0 literal, 1 '%', 2 '_'
  for (std::size_t i = 0; i < pattern.size();) {
    DecodeUtf8(pattern, i, cp);
    if (escape && cp == escape) {
      if (i >= pattern.size())
        throw Error("ORA-01424: missing or illegal character following the escape character");
      DecodeUtf8(pattern, i, cp);
      // The escape character may stand only before a wildcard or itself; with '!' as escape, "!%"
      // is a literal percent sign.
      if (cp != '%' && cp != '_' && cp != escape) {
        throw Error("ORA-01424: missing or illegal character following the escape character");
      }
      p.push_back(cp);
      kind.push_back(0);
    } else {
      p.push_back(cp);
      kind.push_back(cp == '%' ? 1 : cp == '_' ? 2 : 0);
    }
  }
  // Iterative matching with one backtrack point: linear in practice and
  // never exponential.
  std::size_t ti = 0;
  std::size_t pi = 0;
  std::size_t starP = std::string::npos;
  std::size_t starT = 0;
  while (ti < t.size()) {
    if (pi < p.size() && kind[pi] == 1) {
      // The wildcard takes nothing at first; its place and the text position are kept for a retry.
      starP = pi++;
      starT = ti;
    } else if (pi < p.size() && (kind[pi] == 2 || (kind[pi] == 0 && p[pi] == t[ti]))) {
      ++pi;
      ++ti;
    } else if (starP != std::string::npos) {
      // On a mismatch the latest % takes one more character and matching resumes behind it. For
      // "abbc" against "%bc" the first b fails at the second, the % grows to "ab", and "bc" then
      // fits.
      pi = starP + 1;
      ti = ++starT;
    } else {
      return false;
    }
  }
  // Wildcards left at the end match empty text; anything else left over means the text was too
  // short.
  while (pi < p.size() && kind[pi] == 1)
    ++pi;
  return pi == p.size();
}

std::string LowerCase(std::string_view text) {
  std::string out;
  char32_t cp = 0;
  for (std::size_t i = 0; i < text.size();) {
    DecodeUtf8(text, i, cp);
    // Capitals lie 32 below their small letters in both ranges. 0xD7 is the multiplication sign
    // and 0xDF, the sharp s, is already small, so both are left alone.
    if ((cp >= 'A' && cp <= 'Z') || (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7)) cp += 32;
    AppendUtf8(out, cp);
  }
  return out;
}

std::size_t CharLength(std::string_view text) {
  // Counted as CharStarts walks, without keeping the starts: every value of
  // every text column is measured.
  std::size_t count = 0;
  std::size_t i = 0;
  char32_t cp = 0;
  while (i < text.size()) {
    ++count;
    // ASCII bytes skip the decoder; the result must still agree with CharStarts, or lengths and
    // Substr positions would drift apart.
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
    } else {
      DecodeUtf8(text, i, cp);
    }
  }
  return count;
}

}  // namespace r10::db::sqlite
