/*
 * Converts between typed text and a day, using the short date pattern and separator of the
 * regional settings. HandleChar filters keys as they are typed; DoExit judges the whole text and
 * writes a valid date back in the regional pattern. date_ holds the last accepted day, which Date
 * returns while the text does not parse. SetDate stores date_ before it sets the text, so a change
 * handler finds the new day in both.
 */
#include "ui/DateEdit.h"

#include <cmath>

#include "platform/Error.h"
#include "platform/FormatSettings.h"
#include "ui/Application.h"
#include "ui/Form.h"

namespace r10::ui {

DateEdit::DateEdit(Component& owner, std::string name, WinControl* parent)
    : Edit(owner, std::move(name), parent) {}

std::optional<platform::TDateTime> DateEdit::ParseDate(std::string_view text,
                                                       const platform::FormatSettings& settings) {
  // The order of day, month and year in the pattern.
  std::string order;
  for (char c : settings.ShortDateFormat) {
    // Setting bit 0x20 lowers an ASCII letter, so "MM" and "mm" count alike.
    const char letter = static_cast<char>(c | 0x20);
    if ((letter == 'd' || letter == 'm' || letter == 'y') &&
        order.find(letter) == std::string::npos) {
      order += letter;
    }
  }
  if (order.size() != 3 || settings.DateSeparator.empty()) return std::nullopt;
  int values[3] = {};
  int digits[3] = {};
  std::size_t part = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] >= '0' && text[i] <= '9') {
      // The limit of four digits also keeps the value far from int overflow.
      if (++digits[part] > 4) return std::nullopt;
      values[part] = values[part] * 10 + (text[i] - '0');
      ++i;
    } else if (text.substr(i).starts_with(settings.DateSeparator) && part < 2) {
      ++part;
      i += settings.DateSeparator.size();
    } else {
      return std::nullopt;
    }
  }
  if (part != 2 || digits[0] == 0 || digits[1] == 0 || digits[2] == 0) return std::nullopt;
  platform::DateParts parts;
  for (std::size_t k = 0; k < 3; ++k) {
    if (order[k] == 'd') parts.Day = values[k];
    if (order[k] == 'm') parts.Month = values[k];
    // The digits typed decide, not the value: "24" is 2024, but "0024" stays year 24.
    if (order[k] == 'y') parts.Year = digits[k] <= 2 ? 2000 + values[k] : values[k];
  }
  try {
    return platform::EncodeDateTime(parts);
  } catch (const Error&) {
    return std::nullopt;
  }
}

platform::TDateTime DateEdit::Date() const {
  if (Text().empty()) return kNullDate;
  return ParseDate(Text(), platform::LibraryFormatSettings()).value_or(date_);
}

void DateEdit::SetDate(platform::TDateTime date) {
  if (date == kNullDate) {
    date_ = kNullDate;
    SetText("");
    return;
  }
  date_ = std::floor(date);
  const auto& settings = platform::LibraryFormatSettings();
  SetText(platform::FormatDateTime(settings.ShortDateFormat, date_, settings));
  Changed(Property::Value);
}

void DateEdit::DoExit() {
  const platform::TDateTime date = Date();
  if (date == kNullDate) {
    date_ = kNullDate;
  } else if (Text().empty() || !ParseDate(Text(), platform::LibraryFormatSettings())) {
    SetDate(date_);
  } else {
    SetDate(date);
  }
  Edit::DoExit();
}

void DateEdit::HandleChar(Char key) {
  const auto& separator = platform::LibraryFormatSettings().DateSeparator;
  const bool separatorKey =
      separator.size() == 1 && key == static_cast<unsigned char>(separator[0]);
  // Codes below 32 pass, so Backspace and the clipboard keys still reach Edit::HandleChar.
  if (key >= 32 && !(key >= '0' && key <= '9') && !separatorKey) {
    if (Form* form = OwningForm()) form->App().Beep();
    return;
  }
  Edit::HandleChar(key);
}

}  // namespace r10::ui
