/*
 * Turns a double into text under a pattern. The pattern is split at its semicolons and each
 * section analysed once, then kept in a small shared cache. For each value FormatFloat picks a
 * section by sign and by whether the value rounds to zero, and Apply merges the rounded digits
 * with the section's literal text. Rounding works on decimal digits rather than on the double, and
 * the zero test uses the same rounding as the output, so the two agree. Empty patterns and
 * non-finite values skip all this and take the shortest form.
 */
#include "platform/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/FormatSettings.h"
#include "platform/KeptByText.h"

namespace r10::platform {
namespace {

// What one section asks of the digits. Text is a view, so the string it points into must outlive
// the section.
struct Section {
  std::string_view Text;
  int MinIntDigits = 0;  // '0's before the point
  int MinDecimals = 0;   // '0's after the point
  int MaxDecimals = 0;   // '0's and '#'s after the point
  bool Grouping = false;
  bool HasDigits = false;
};

// Semicolons inside quotes don't split, and a quote is closed only by its own kind. The tail is
// always added, so the result has at least one entry, possibly empty.
std::vector<std::string_view> SplitSections(std::string_view pattern) {
  std::vector<std::string_view> sections;
  std::size_t start = 0;
  char quote = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      sections.push_back(pattern.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(pattern.substr(start));
  return sections;
}

Section Analyse(std::string_view text) {
  Section s;
  s.Text = text;
  bool afterPoint = false;
  char quote = 0;
  for (const char c : text) {
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    switch (c) {
      case '"':
      case '\'':
        quote = c;
        break;
      case '0':
        s.HasDigits = true;
        if (afterPoint) {
          // A '0' makes every place up to it compulsory, even those written '#': "0.#0" gives
          // MinDecimals 2 and MaxDecimals 2, while "0.0#" gives 1 and 2.
          s.MinDecimals = ++s.MaxDecimals;
        } else {
          ++s.MinIntDigits;
        }
        break;
      case '#':
        s.HasDigits = true;
        if (afterPoint) ++s.MaxDecimals;
        break;
      case '.':
        afterPoint = true;
        break;
      case ',':
        if (!afterPoint) s.Grouping = true;
        break;
      default:
        break;
    }
  }
  return s;
}

// The exact decimal digits of |value| rounded half away from zero to
// `decimals` places: integer part and fraction part.
void RoundedDigits(double value, int decimals, std::string& integerPart, std::string& fraction) {
  // One place more, correctly rounded, decides unless it is a 5: the value
  // may then be a tie, which only enough places tell from a near one (for
  // any value the reports print).
  char buffer[400];
  // Writes |value| with that many places and returns the end of the text; to_chars adds no
  // terminating null. The sign is dropped here, so callers must add their own.
  const auto write = [&](int places) {
    return std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed,
                         places)
        .ptr;
  };
  char* end = write(decimals + 1);
  // Two decimals: 0.125 stays 0.12500... and rounds up to 0.13, whereas 1.005 is really 1.00499...
  // and must give 1.00, although its three-place form also ends in 5.
  if (end[-1] == '5') end = write(decimals + 30);
  std::string digits(buffer, end);
  const std::size_t point = digits.find('.');
  integerPart = digits.substr(0, point);
  std::string frac = point == std::string::npos ? std::string() : digits.substr(point + 1);
  const bool roundUp = frac.size() > static_cast<std::size_t>(decimals) && frac[decimals] >= '5';
  frac.resize(static_cast<std::size_t>(decimals));
  if (roundUp) {
    // The carry runs over both parts as one string of digits. 9.96 to one place gives "99", which
    // becomes "00" and then "100", split again into "10" and "0".
    std::string all = integerPart + frac;
    int i = static_cast<int>(all.size()) - 1;
    for (; i >= 0; --i) {
      if (all[i] == '9') {
        all[i] = '0';
      } else {
        ++all[i];
        break;
      }
    }
    if (i < 0) all = "1" + all;
    integerPart = all.substr(0, all.size() - frac.size());
    frac = all.substr(all.size() - frac.size());
  }
  fraction = frac;
  // Strip leading zeros; the pattern decides how many to show.
  const std::size_t first = integerPart.find_first_not_of('0');
  integerPart = first == std::string::npos ? std::string() : integerPart.substr(first);
}

// Tells whether the value would print as zero: -0.004 does at two places but not at three.
bool IsZeroAt(double value, int decimals) {
  std::string integerPart, fraction;
  RoundedDigits(value, decimals, integerPart, fraction);
  return integerPart.empty() && fraction.find_first_not_of('0') == std::string::npos;
}

// Formats the absolute value; a minus appears only if the section's text holds one or the caller
// adds it.
std::string Apply(const Section& s, double value, const FormatSettings& settings) {
  std::string integerPart, fraction;
  RoundedDigits(value, s.MaxDecimals, integerPart, fraction);
  // Drops optional zeros only: under "0.0##" the value 1.5 has the fraction "500", which shrinks
  // to "5".
  while (static_cast<int>(fraction.size()) > s.MinDecimals && fraction.back() == '0')
    fraction.pop_back();
  // The integer part arrives without leading zeros, so 0.5 has an empty one: "0.0" pads it to "0",
  // while "#.0" leaves nothing before the separator.
  if (static_cast<int>(integerPart.size()) < s.MinIntDigits)
    integerPart = std::string(s.MinIntDigits - integerPart.size(), '0') + integerPart;
  std::string number;
  for (std::size_t i = 0; i < integerPart.size(); ++i) {
    // Counts from the right: the seven digits 1234567 get a separator before indexes 1 and 4,
    // where six and three digits remain.
    if (s.Grouping && i > 0 && (integerPart.size() - i) % 3 == 0)
      number += settings.ThousandSeparator;
    number += integerPart[i];
  }
  if (!fraction.empty()) number += settings.DecimalSeparator + fraction;

  // The number replaces the run of digit characters; everything else is copied.
  std::string out;
  bool numberWritten = false;
  char quote = 0;
  for (const char c : s.Text) {
    if (quote) {
      if (c == quote) {
        quote = 0;
      } else {
        out += c;
      }
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '0' || c == '#' || c == '.' || c == ',') {
      // The whole number goes out at the first digit character and later ones are swallowed. A
      // section without any prints just its literal text.
      if (!numberWritten) {
        out += number;
        numberWritten = true;
      }
    } else {
      out += c;
    }
  }
  return out;
}

// The shortest text that reads back as the same double, so 1e20 comes out as "1E20".
std::string Shortest(double value, const FormatSettings& settings) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, result.ptr);
  if (text.find('e') != std::string::npos) {
    // Keep the host's "1E15" spelling of exponents.
    for (char& c : text)
      if (c == 'e') c = 'E';
    const std::size_t plus = text.find("E+");
    if (plus != std::string::npos) text.erase(plus + 1, 1);
  }
  const std::size_t point = text.find('.');
  if (point != std::string::npos) text.replace(point, 1, settings.DecimalSeparator);
  return text;
}

}  // namespace

namespace {

// A pattern read once: a report formats every row with the same few.
struct Pattern {
  // Texts and Sections point into this string, so a filled Pattern must not be copied or moved; it
  // is built in place and shared by pointer.
  std::string Text;
  std::vector<std::string_view> Texts;  // into Text
  std::vector<Section> Sections;
};

std::shared_ptr<const Pattern> CachedPattern(std::string_view text) {
  // One cache of eight patterns for all callers. The returned pointer keeps a pattern alive even
  // if another thread pushes it out of the cache meanwhile.
  static KeptByText<Pattern, 8> patterns;
  return patterns.Get(text, [](std::string_view written) {
    auto read = std::make_shared<Pattern>();
    // Text must be set before the split, since the views taken next refer to this copy and not to
    // the caller's text.
    read->Text = std::string(written);
    read->Texts = SplitSections(read->Text);
    for (const std::string_view t : read->Texts)
      read->Sections.push_back(Analyse(t));
    return std::shared_ptr<const Pattern>(std::move(read));
  });
}

}  // namespace

std::string FormatFloat(std::string_view pattern, double value, const FormatSettings& settings) {
  if (pattern.empty() || !std::isfinite(value)) return Shortest(value, settings);
  const std::shared_ptr<const Pattern> kept = CachedPattern(pattern);
  const std::vector<std::string_view>& texts = kept->Texts;
  const std::vector<Section>& sections = kept->Sections;

  const Section& positive = sections[0];
  // A value that rounds to zero counts as zero, whatever its sign. An empty third section falls
  // through to the positive one.
  if (sections.size() >= 3 && IsZeroAt(value, positive.MaxDecimals) && !texts[2].empty())
    return Apply(sections[2], 0.0, settings);
  // A negative value that rounds to zero gets no minus: -0.004 under "0.00" prints as 0.00.
  if (value < 0 && !IsZeroAt(value, positive.MaxDecimals)) {
    if (sections.size() >= 2 && !texts[1].empty()) return Apply(sections[1], value, settings);
    std::string text = "-";
    text += Apply(positive, value, settings);
    return text;
  }
  return Apply(positive, value, settings);
}

}  // namespace r10::platform
