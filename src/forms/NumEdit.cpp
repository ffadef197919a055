/*
 * Makes an edit box that accepts a signed decimal number. The text is the one store of the value:
 * Value parses it on each call and SetValue writes it back rounded to FDecimals. A typed key
 * passes through a chain of steps in KeyPress, each of which may adjust the text or swallow the
 * key by zeroing it. Entering the box normalises the text, leaving it checks the range, and
 * PlanPaint works out colours and positions from given metrics without drawing.
 */
#include "forms/NumEdit.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>

#include "platform/FloatText.h"
#include "platform/FormatSettings.h"
#include "ui/Application.h"
#include "ui/Form.h"

namespace r10::forms {
namespace {

bool IsDigit(ui::Char c) {
  return c >= '0' && c <= '9';
}

const platform::FormatSettings& Settings() {
  return platform::LibraryFormatSettings();
}

// The character index of the first `c` in the text, or -1.
int FindChar(const std::string& text, ui::Char c) {
  // The search finds a byte offset, but carets count characters, so the text before the match is
  // counted in characters.
  const std::string encoded = ui::EncodeChar(c);
  const std::size_t byte = text.find(encoded);
  if (byte == std::string::npos) return -1;
  return ui::CharCount(std::string_view(text).substr(0, byte));
}

// The text without its character `index`.
std::string EraseChar(const std::string& text, int index) {
  const std::size_t from = ui::ByteOffset(text, index);
  const std::size_t to = ui::ByteOffset(text, index + 1);
  return text.substr(0, from) + text.substr(to);
}

// The number of "0", digits and at most one decimal separator, in extended
// precision (strtold: MinGW's from_chars reads long doubles as doubles).
long double ReadDigits(std::string digits, const std::string& decimal) {
  // strtold expects the C locale's decimal point, so the library's separator is swapped for it
  // first.
  if (!decimal.empty()) {
    if (const std::size_t at = digits.find(decimal); at != std::string::npos) {
      digits.replace(at, decimal.size(), std::localeconv()->decimal_point);
    }
  }
  return std::strtold(digits.c_str(), nullptr);
}

}  // namespace

TNumEdit::TNumEdit(ui::Component& owner, std::string name, ui::WinControl* parent)
    : ui::Edit(owner, std::move(name), parent) {}

ui::Char TNumEdit::DecimalChar() const {
  const std::string& separator = Settings().DecimalSeparator;
  if (separator.empty()) return ',';
  const auto lead = static_cast<unsigned char>(separator[0]);
  // Separators are single characters; only ASCII ones are typed as keys.
  return lead < 0x80 ? static_cast<ui::Char>(lead) : ',';
}

long double TNumEdit::ParseValueText(std::string_view text,
                                     const platform::FormatSettings& settings) {
  // The leading zero makes empty text read as 0. Characters that are neither digits nor the first
  // decimal separator are skipped: with a comma as separator, "-1.234,50" collects "01234,50" and
  // gives -1234.5.
  std::string digits = "0";
  bool separator = false;
  const std::string& decimal = settings.DecimalSeparator;
  for (std::size_t i = 0; i < text.size();) {
    if (IsDigit(static_cast<unsigned char>(text[i]))) {
      digits += text[i++];
    } else if (!separator && !decimal.empty() && text.substr(i).starts_with(decimal)) {
      digits += decimal;
      separator = true;
      i += decimal.size();
    } else {
      ++i;
    }
  }
  long double value = ReadDigits(digits, decimal);
  // A minus counts just as the first character, and a lone "-" stays plain zero.
  if (digits != "0" && !text.empty() && text[0] == '-') value = -value;
  return value;
}

long double TNumEdit::Value() const {
  // Text equal to the component's own name counts as no number.
  if (Text() == Name()) return 0;
  return ParseValueText(Text(), Settings());
}

void TNumEdit::SetValue(long double value) {
  SetText(platform::FormatFixed(value, FDecimals, Settings()));
  if (Focused()) SelectAll();
  Repaint();
}

void TNumEdit::SetDecimals(std::uint8_t decimals) {
  FDecimals = decimals;
  // Rewrites the text with the new precision; digits lost by going from 2 decimals to 0 do not
  // return on going back.
  SetValue(Value());
}

void TNumEdit::SetAlignment(ui::Alignment alignment) {
  if (alignment == FAlignment) return;
  FAlignment = alignment;
  Changed(ui::Property::Window);
  if (Focused()) SelectAll();
}

void TNumEdit::SetShowSeparator(bool show) {
  if (show == FShowSeparator) return;
  FShowSeparator = show;
  Repaint();
}

void TNumEdit::Repaint() {
  Changed(ui::Property::Appearance);
}

void TNumEdit::Beep() {
  if (ui::Form* form = OwningForm()) form->App().Beep();
}

std::string TNumEdit::DisplayText() const {
  // While focused the raw text is shown; otherwise the formatted number is for display and the
  // text stays as it is.
  if (Focused()) return Text();
  const long double value = Value();
  return FShowSeparator ? platform::FormatNumber(value, FDecimals, Settings())
                        : platform::FormatFixed(value, FDecimals, Settings());
}

// The order matters. The user's handler comes first and may change or cancel the key; FilterKey
// must turn '.' or ',' into the configured separator before the separator test; HandleChar gets
// what is left.
void TNumEdit::KeyPress(ui::Char& key) {
  if (OnKeyPress) OnKeyPress(*this, key);
  if (key != 0) FilterKey(key);
  if (key == '-') ToggleSign(key);
  if (key != 0 && key == DecimalChar()) HandleDecimalSeparator(key);
  if (IsDigit(key)) LimitDecimals(key);
  if (key != 0) HandleChar(key);
}

void TNumEdit::FilterKey(ui::Char& key) {
  const ui::Char decimal = DecimalChar();
  if (key == '.' || key == ',') key = decimal;
  const bool allowed = key == 3 || key == 8 || key == 22 || key == 24 || key == ',' || key == '-' ||
                       key == '.' || IsDigit(key);
  if (!allowed) {
    Beep();
    key = 0;
    return;
  }
  // Nothing goes in front of the minus sign.
  if (Value() < 0 && SelStart() == 0 && SelLength() == 0 && key != '-') {
    Beep();
    key = 0;
    return;
  }
  if (key == decimal && FDecimals == 0) {
    Beep();
    key = 0;
  }
}

void TNumEdit::ToggleSign(ui::Char& key) {
  // With everything selected the minus is left in the key, to be typed over the selection.
  if (WholeTextSelected()) return;
  const long double value = Value();
  const int caret = SelStart();
  const int before = TextLength();
  if (value > 0) {
    SetText("-" + Text());
  } else if (value < 0) {
    SetText(EraseChar(Text(), 0));
  }
  // Shifts the caret with the text: "12,50" with the caret at 2 becomes "-12,50" with it at 3.
  // Removing a sign with the caret at 0 would give -1, hence the limit. For zero the text stays,
  // but the key is still swallowed.
  SetSelStart(std::max(caret + TextLength() - before, 0));
  key = 0;
}

void TNumEdit::HandleDecimalSeparator(ui::Char& key) {
  if (WholeTextSelected()) return;
  const int existing = FindChar(Text(), key);
  // A second separator is not inserted; the caret jumps past the one already there.
  if (existing >= 0) {
    SetSelStart(existing + 1);
    key = 0;
    return;
  }
  const int caret = SelStart();
  // Cuts the text so that no more than FDecimals characters follow the new separator: "12345" with
  // the caret at 2 and two decimals becomes "1234", and the key then makes it "12,34".
  if (caret + FDecimals < TextLength()) {
    SetText(Text().substr(0, ui::ByteOffset(Text(), caret + FDecimals)));
    SetSelStart(caret);
  }
}

void TNumEdit::LimitDecimals(ui::Char& key) {
  const int separator = FindChar(Text(), DecimalChar());
  if (separator < 0) return;
  const int p = separator + 1;  // 1-based, as the rule counts it
  const int caret = SelStart();
  // The digit passes when the caret is before the separator, when there is room for another
  // decimal, or when a selection will be replaced.
  if (caret < p || TextLength() - p < FDecimals || SelLength() != 0) return;
  if (caret != TextLength()) {
    // Full decimals are overwritten by dropping the last one: typing 7 right after the comma of
    // "1,50" leaves "1,5" and then gives "1,75". At the end of the text the digit is refused.
    SetText(EraseChar(Text(), TextLength() - 1));
    SetSelStart(caret);
    return;
  }
  Beep();
  key = 0;
}

void TNumEdit::DoEnter() {
  SetText(platform::FormatFixed(Value(), FDecimals, Settings()));
  ui::Edit::DoEnter();
  SelectAll();
}

void TNumEdit::DoExit() {
  // Out of range, the base exit is skipped, since ValidateRange has already tried to take the
  // focus back.
  if (!ValidateRange()) return;
  Repaint();
  ui::Edit::DoExit();
}

void TNumEdit::UserClickAt(int caret) {
  const bool wasFocused = Focused();
  ui::Edit::UserClickAt(caret);
  // Selects all just for the click that brings the focus; later clicks keep the base behaviour.
  if (!wasFocused && Focused()) SelectAll();
}

bool TNumEdit::ValidateRange() {
  // Both limits at zero mean no limits; otherwise both ends are included.
  if (FMinValue == 0 && FMaxValue == 0) return true;
  const long double value = Value();
  if (FMinValue <= value && value <= FMaxValue) return true;
  if (OnOutOfRange) {
    OnOutOfRange(*this);
  } else {
    Beep();
  }
  SelectAll();
  if (CanFocus()) SetFocus();
  return false;
}

void TNumEdit::TextMargins(const PaintMetrics& metrics, int& x, int& y) const {
  const bool border = GetBorderStyle() == ui::BorderStyle::Single;
  if (metrics.ModernStyle) {
    const int b = !border ? 0 : Ctl3D() ? 1 : 2;
    x = metrics.EditLeftMargin + b;
    y = b;
    return;
  }
  if (!border) {
    x = y = 0;
    return;
  }
  // Classic style uses a quarter of the smaller font height: heights 16 and 13 give 13 / 4 = 3.
  x = y = std::min(metrics.SystemFontHeight, metrics.FontHeight) / 4;
}

TNumEdit::PaintPlan TNumEdit::PlanPaint(const PaintMetrics& metrics) const {
  PaintPlan plan;
  plan.TextColor = EnabledInForm() ? GetFont().Colour : ui::clGrayText;
  plan.RectLeft = metrics.ClientLeft;
  plan.RectTop = metrics.ClientTop;
  plan.RectRight = metrics.ClientRight;
  plan.RectBottom = metrics.ClientBottom;
  // The frame takes one pixel from each side before the text is placed, so right and centre
  // alignment work from the reduced rectangle.
  if ((!metrics.ModernStyle || !Ctl3D()) && GetBorderStyle() == ui::BorderStyle::Single) {
    plan.Frame = true;
    ++plan.RectLeft;
    ++plan.RectTop;
    --plan.RectRight;
    --plan.RectBottom;
  }
  plan.Brush = GetColor();
  int x = 0;
  int y = 0;
  TextMargins(metrics, x, y);
  switch (FAlignment) {
    case ui::Alignment::LeftJustify:
      plan.TextX = x;
      break;
    case ui::Alignment::RightJustify:
      // With RectRight 99, text width 40 and margin 3, the text starts at 99 - 40 - 3 - 1 = 55.
      plan.TextX = plan.RectRight - metrics.TextWidth - x - 1;
      break;
    case ui::Alignment::Center:
      plan.TextX = (plan.RectLeft + plan.RectRight - metrics.TextWidth) / 2;
      break;
  }
  plan.TextY = y;
  return plan;
}

}  // namespace r10::forms
