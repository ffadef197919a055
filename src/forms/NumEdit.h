// TNumEdit: a single-line edit for numbers. Focused, it is a plain edit
// whose typed characters are filtered and shaped (digits, one decimal
// separator, a leading minus sign toggled by the minus key, at most
// `Decimals` decimals); unfocused, it shows the number formatted with
// `Decimals` decimals and, optionally, thousands separators, placed by
// `Alignment`. The number is never stored: `Value` is read from the text and
// writing it rewrites the text. Leaving the control checks the range
// [`MinValue`, `MaxValue`] unless both are 0; a failed check keeps the focus.
//
// Text, caret and selection live in the toolkit's core, so the same filtering
// runs on every backend; a backend paints the unfocused number from
// `DisplayText` and `PlanPaint`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/Edit.h"

namespace r10::platform {
struct FormatSettings;
}

namespace r10::forms {

class TNumEdit : public ui::Edit {
 public:
  TNumEdit(ui::Component& owner, std::string name, ui::WinControl* parent);

  ui::Alignment Alignment() const { return FAlignment; }
  // The alignment is a creation style of the native edit: a change makes the
  // window again.
  void SetAlignment(ui::Alignment alignment);
  std::uint8_t Decimals() const { return FDecimals; }
  // Rewrites the text from the current value, even when unchanged.
  void SetDecimals(std::uint8_t decimals);
  bool ShowSeparator() const { return FShowSeparator; }
  void SetShowSeparator(bool show);
  long double Value() const;
  // The text becomes the value with `Decimals` decimals; focused, all of it
  // is selected.
  void SetValue(long double value);
  long double MaxValue() const { return FMaxValue; }
  void SetMaxValue(long double value) { FMaxValue = value; }
  long double MinValue() const { return FMinValue; }
  void SetMinValue(long double value) { FMinValue = value; }

  ui::NotifyEvent OnOutOfRange;

  // The number a text stands for: its digits and first decimal separator,
  // negative when the text starts with "-"; anything else is skipped, so no
  // text fails (an empty one is 0).
  static long double ParseValueText(std::string_view text,
                                    const platform::FormatSettings& settings);

  // What the control shows: the text as typed while focused, else the
  // formatted number.
  std::string DisplayText() const override;

  using PaintMetrics = ui::EditPaintMetrics;
  using PaintPlan = ui::EditPaintPlan;
  ui::Alignment TextAlignment() const override { return FAlignment; }
  bool PaintsItselfUnfocused() const override { return true; }
  PaintPlan PlanPaint(const PaintMetrics& metrics) const override;

  void KeyPress(ui::Char& key) override;
  void DoEnter() override;
  void DoExit() override;
  void UserClickAt(int caret) override;

 private:
  ui::Char DecimalChar() const;
  void FilterKey(ui::Char& key);
  void ToggleSign(ui::Char& key);
  void HandleDecimalSeparator(ui::Char& key);
  void LimitDecimals(ui::Char& key);
  bool ValidateRange();
  void TextMargins(const PaintMetrics& metrics, int& x, int& y) const;
  void Beep();
  void Repaint();
  bool WholeTextSelected() const { return SelLength() == TextLength(); }

  ui::Alignment FAlignment = ui::Alignment::RightJustify;
  std::uint8_t FDecimals = 2;
  long double FMaxValue = 0;
  long double FMinValue = 0;
  bool FShowSeparator = true;
};

}  // namespace r10::forms
