/*
 * Exercises a numeric edit box: reading text as a number, filtering typed keys, rewriting the text
 * on entry, formatting the display, checking the range on leaving, and placing the painted text. A
 * simulated user drives it on a headless backend, with a second edit for the focus to move to. The
 * text is what holds the value, so several tests set the text and read the number back. Separators
 * come from settings shared by the process, which the fixture saves, resets for each test and
 * restores.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "forms/NumEdit.h"
#include "platform/FormatSettings.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/headless/HeadlessBackend.h"

namespace r10::forms {
namespace {

using ui::ssNone;

class NumEditForm : public ui::Form {
 public:
  NumEditForm(ui::Application& app) : Form(app, "NumEditForm") {
    NumEdit1 = &Make<TNumEdit>("NumEdit1", this);
    Other = &Make<ui::Edit>("Other", this);
  }
  // Made before the other edit, so Tab leaves it for Other and Shift+Tab on Other comes back.
  TNumEdit* NumEdit1;
  ui::Edit* Other;
};

class NumEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::LibraryFormatSettings() = platform::FormatSettings{};  // "," and "."
    form.Show();
    // Counts the exits that were let through; a refused exit must not raise the event.
    num.OnExit = [this](ui::Component&) { ++exits; };
  }
  void TearDown() override { platform::LibraryFormatSettings() = saved; }

  // Focused, with the text and selection the user left behind.
  void Prepare(int decimals, const char* text, int selStart, int selLength) {
    // The order matters: entering rewrites the text and selects it, and setting the decimals
    // rewrites it again, so the text and the selection have to come after both.
    user.Focus(num);
    num.SetDecimals(static_cast<std::uint8_t>(decimals));
    num.SetText(text);
    num.Select(selStart, selLength);
    // Last, so that only beeps of the keys under test are counted.
    backend.Beeper.Reset();
  }

  // Initialised while the fixture is constructed, before SetUp overwrites the shared settings.
  platform::FormatSettings saved = platform::LibraryFormatSettings();
  ui::HeadlessBackend backend;
  ui::Application app{backend, backend.HeadlessServices()};
  ui::HeadlessUser user{app};
  NumEditForm& form = app.CreateForm<NumEditForm>();
  TNumEdit& num = *form.NumEdit1;
  int exits = 0;
};

TEST_F(NumEditTest, ConstructionDefaults) {
  // A new edit that has not had the focus: entering it would turn the empty text into "0,00".
  TNumEdit& fresh = form.Make<TNumEdit>("Fresh", &form);
  EXPECT_EQ(fresh.Decimals(), 2);
  EXPECT_EQ(fresh.Alignment(), ui::Alignment::RightJustify);
  EXPECT_TRUE(fresh.ShowSeparator());
  EXPECT_EQ(fresh.Text(), "");
  EXPECT_EQ(fresh.Value(), 0);
  EXPECT_EQ(fresh.MinValue(), 0);
  EXPECT_EQ(fresh.MaxValue(), 0);
}

// A minus counts only as the very first character, so "12-3" is 123 and " -5" is 5, while "--5" is
// -5. Points and letters are skipped, and so are separators after the first: "a1,2,3" reads as
// 1,23.
TEST_F(NumEditTest, ParseValueTextKeepsDigitsAndTheFirstSeparator) {
  const platform::FormatSettings brazil;
  const struct {
    const char* text;
    long double value;
  } cases[] = {
      {"", 0},       {"-", 0},    {"-0,5", -0.5L},   {"1.234,56", 1234.56L},
      {"12-3", 123}, {"--5", -5}, {"a1,2,3", 1.23L}, {"0,", 0},
      {"x-5", 5},    {" -5", 5},  {"1,5-", 1.5L},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TNumEdit::ParseValueText(c.text, brazil), c.value) << c.text;
  }
  // Zero and negative zero compare equal, so the sign of a lone minus has to be checked apart.
  EXPECT_FALSE(std::signbit(static_cast<double>(TNumEdit::ParseValueText("-", brazil))));
}

struct KeyCase {
  const char* name;
  int decimals;
  const char* text;
  int selStart;
  int selLength;
  const char* typed;
  const char* expected;
  // Where the caret must stand after the last key; an edit that rewrites the text could easily
  // lose it.
  int caret;
  int beeps;
};

TEST_F(NumEditTest, KeySequences) {
  // A comma typed after "12" in "12345" keeps as many of the following digits as there are
  // decimals: 12,34. A digit typed inside full decimals overwrites the next one, and at their end
  // it beeps. A minus adds or removes the sign wherever the caret is and moves the caret by one,
  // but replaces the text when all of it is selected; at zero it does nothing and does not beep.
  const KeyCase cases[] = {
      {"digit replaces the last decimal", 2, "1,25", 3, 0, "7", "1,27", 4, 0},
      {"digit at the end of full decimals", 2, "1,25", 4, 0, "7", "1,25", 4, 1},
      {"digit before the separator", 2, "1,25", 1, 0, "3", "13,25", 2, 0},
      {"digit over a selection", 2, "1,25", 0, 1, "9", "9,25", 1, 0},
      {"digit into short decimals", 2, "1,2", 3, 0, "5", "1,25", 4, 0},
      {"comma cuts to the decimals", 2, "12345", 2, 0, ",", "12,34", 3, 0},
      {"point is the separator too", 2, "12345", 2, 0, ".", "12,34", 3, 0},
      {"comma with room for the decimals", 2, "123", 1, 0, ",", "1,23", 2, 0},
      {"second comma jumps behind the first", 2, "1,25", 0, 0, ",", "1,25", 2, 0},
      {"comma replaces a whole selection", 2, "1,25", 0, 4, ",", ",", 1, 0},
      {"no separator without decimals", 0, "12", 2, 0, ",.", "12", 2, 2},
      {"minus toggles", 2, "12", 1, 0, "-", "-12", 2, 0},
      {"minus toggles back", 2, "12", 1, 0, "--", "12", 1, 0},
      {"minus at the start of a negative", 2, "-12", 0, 0, "-", "12", 0, 0},
      {"minus over the whole text", 2, "12", 0, 2, "-", "-", 1, 0},
      {"minus in an empty text", 2, "", 0, 0, "-", "-", 1, 0},
      {"minus at zero", 2, "0", 1, 0, "-", "0", 1, 0},
      {"nothing in front of the minus", 2, "-12", 0, 0, "5", "-12", 0, 1},
      {"letters and blanks beep", 2, "12", 2, 0, "a +", "12", 2, 3},
      {"typing into a negative", 2, "-12", 3, 0, "3", "-123", 4, 0},
      {"decimals 0 typing digits", 0, "", 0, 0, "1234", "1234", 4, 0},
  };
  for (const auto& c : cases) {
    Prepare(c.decimals, c.text, c.selStart, c.selLength);
    user.Type(c.typed);
    EXPECT_EQ(num.Text(), c.expected) << c.name;
    EXPECT_EQ(num.SelStart(), c.caret) << c.name;
    EXPECT_EQ(backend.Beeper.Count(), c.beeps) << c.name;
  }
}

TEST_F(NumEditTest, BackspaceAndClipboardKeysPassUnfiltered) {
  Prepare(2, "1,25", 3, 0);
  // With the caret behind the 2, Backspace removes that digit alone. Deleting has no overwriting
  // like that of typed digits.
  user.PressKey(ui::VkBack);
  EXPECT_EQ(num.Text(), "1,5") << "only the character before the caret goes";
  EXPECT_EQ(num.SelStart(), 2);

  Prepare(2, "1,25", 0, 4);
  user.PressKey('C', ui::ssCtrl);
  EXPECT_EQ(backend.Clipboard.Text(), "1,25");
  // The paste replaces the whole selection. Reading the value then skips the letters and the
  // point, which gives 1234,5.
  user.Paste("abc1.234,5x");
  EXPECT_EQ(num.Text(), "abc1.234,5x") << "pasted text is not filtered";
  EXPECT_EQ(num.Value(), 1234.5L);
  EXPECT_EQ(backend.Beeper.Count(), 0);
}

// The handler may turn a key the filter would refuse into one it takes; the filter sees the
// changed key, hence no beep.
TEST_F(NumEditTest, KeyPressHandlerRunsFirstAndMayChangeTheKey) {
  num.OnKeyPress = [](ui::Component&, ui::Char& key) {
    if (key == 'k') key = '5';
  };
  Prepare(0, "", 0, 0);
  user.Type("k");
  EXPECT_EQ(num.Text(), "5");
  EXPECT_EQ(backend.Beeper.Count(), 0);
}

// Enter arrives twice, as a key and as a character. This form is a plain ui::Form that does not
// take Enter for itself, so the character gets to the filter, which refuses it.
TEST_F(NumEditTest, EnterReachesKeyDownAndItsCharacterIsRefusedWithABeep) {
  std::vector<ui::VirtualKey> keys;
  num.OnKeyDown = [&](ui::Component&, ui::VirtualKey& key, ui::ShiftState) { keys.push_back(key); };
  Prepare(0, "3", 1, 0);
  user.PressKey(ui::VkReturn);
  EXPECT_EQ(keys, (std::vector<ui::VirtualKey>{ui::VkReturn}));
  EXPECT_EQ(num.Text(), "3");
  EXPECT_EQ(backend.Beeper.Count(), 1);
}

// Entering writes the value with the set decimals and without thousand separators. With one
// decimal -0,04 rounds to zero, which is shown without its sign.
TEST_F(NumEditTest, EnteringRewritesTheTextAndSelectsIt) {
  const struct {
    int decimals;
    const char* text;
    const char* entered;
  } cases[] = {
      {0, "", "0"},
      {2, "", "0,00"},
      {2, "1.234,5", "1234,50"},
      {1, "-0,04", "0,0"},
  };
  for (const auto& c : cases) {
    // The focus has to be elsewhere first, since it is the entering that rewrites the text.
    user.Focus(*form.Other);
    num.SetDecimals(static_cast<std::uint8_t>(c.decimals));
    num.SetText(c.text);
    user.PressKey(ui::VkTab, ui::ssShift);
    ASSERT_TRUE(num.Focused());
    EXPECT_EQ(num.Text(), c.entered) << c.text;
    EXPECT_EQ(num.SelStart(), 0);
    EXPECT_EQ(num.SelLength(), num.TextLength());
  }
}

// The thousand separators belong to the display alone; the text itself has none, so it can be
// edited as it stands.
TEST_F(NumEditTest, UnfocusedDisplayWithAndWithoutSeparators) {
  user.Focus(*form.Other);
  num.SetValue(1234567.5L);
  EXPECT_EQ(num.Text(), "1234567,50");
  EXPECT_EQ(num.DisplayText(), "1.234.567,50");
  num.SetShowSeparator(false);
  EXPECT_EQ(num.DisplayText(), "1234567,50");
  num.SetShowSeparator(true);
  user.Focus(num);
  EXPECT_EQ(num.Text(), "1234567,50");
  EXPECT_EQ(num.DisplayText(), "1234567,50") << "focused, the text shows as typed";

  // Changed while the edit exists: the next formatting has to use the new separators.
  platform::LibraryFormatSettings().DecimalSeparator = ".";
  platform::LibraryFormatSettings().ThousandSeparator = ",";
  user.Focus(*form.Other);
  num.SetValue(-9876543.21L);
  EXPECT_EQ(num.DisplayText(), "-9,876,543.21");
}

TEST_F(NumEditTest, SettingValueOrDecimalsRewritesTheText) {
  user.Focus(num);
  num.SetValue(3.14159L);
  EXPECT_EQ(num.Text(), "3,14");
  EXPECT_EQ(num.SelLength(), 4) << "focused: all selected";
  num.SetText("1,5");
  num.SetDecimals(2);
  EXPECT_EQ(num.Text(), "1,50") << "even when the count is unchanged";
  // The text is read as 1,5 and rounded to 2, so lowering the decimals changes the value too.
  num.SetDecimals(0);
  EXPECT_EQ(num.Text(), "2");
  // Read digit by digit this text would give 1, so the component's own name has to be treated
  // apart.
  num.SetText("NumEdit1");
  EXPECT_EQ(num.Value(), 0) << "the component's name reads as 0";
}

TEST_F(NumEditTest, RangeCheckOnLeaving) {
  struct Case {
    long double min, max;
    const char* text;
    bool passes;
  } cases[] = {
      {1, 10, "11", false}, {1, 10, "10", true}, {1, 10, "1", true},  {1, 10, "0,5", false},
      {0, 0, "-99", true},  {1, 0, "1", false},  {-5, 0, "-5", true}, {-5, 0, "0,01", false},
  };
  for (const auto& c : cases) {
    user.Focus(num);
    num.SetMinValue(c.min);
    num.SetMaxValue(c.max);
    num.SetText(c.text);
    // Undoes any full selection, so the check below proves that the refusal selected the text
    // again.
    num.SetSelStart(1);
    backend.Beeper.Reset();
    exits = 0;
    user.PressKey(ui::VkTab);
    // A refusal keeps the focus, beeps once and raises no exit event; a pass does the opposite of
    // all three.
    EXPECT_EQ(num.Focused(), !c.passes) << c.text;
    EXPECT_EQ(exits, c.passes ? 1 : 0) << c.text;
    EXPECT_EQ(backend.Beeper.Count(), c.passes ? 0 : 1) << c.text;
    if (!c.passes) {
      EXPECT_EQ(num.SelLength(), num.TextLength()) << c.text;
    }
  }
}

TEST_F(NumEditTest, OutOfRangeHandlerReplacesTheBeep) {
  ui::Component* sender = nullptr;
  // The handler takes the place of the beep and nothing else: the focus still stays and the exit
  // event is still held back.
  num.OnOutOfRange = [&](ui::Component& s) { sender = &s; };
  num.SetMinValue(1);
  num.SetMaxValue(10);
  user.Focus(num);
  num.SetText("11");
  user.Focus(*form.Other);
  EXPECT_EQ(sender, &num);
  EXPECT_EQ(backend.Beeper.Count(), 0);
  EXPECT_TRUE(num.Focused());
  EXPECT_EQ(exits, 0);
  form.SetActiveControl(nullptr);  // what the print guard does
  EXPECT_TRUE(num.Focused()) << "the failed check takes the focus back";
}

TEST_F(NumEditTest, AClickSelectsAllOnlyWhenItBringsTheFocus) {
  num.SetText("123,45");
  user.Focus(*form.Other);
  // The click falls at position 2, but as it brings the focus the whole text is selected. The
  // second click finds the edit focused and just places the caret.
  user.ClickAt(num, 2);
  EXPECT_EQ(num.SelStart(), 0);
  EXPECT_EQ(num.SelLength(), 6);
  user.ClickAt(num, 2);
  EXPECT_EQ(num.SelStart(), 2);
  EXPECT_EQ(num.SelLength(), 0);
}

TEST_F(NumEditTest, AlignmentChangeRecreatesTheWindowOnlyWhenItDiffers) {
  // Compared with a starting count, since creating the form has already made changes to the
  // window.
  const int before = backend.ChangeCount(ui::Property::Window);
  num.SetAlignment(ui::Alignment::RightJustify);
  EXPECT_EQ(backend.ChangeCount(ui::Property::Window), before);
  user.Focus(num);
  num.SetText("12");
  num.SetSelStart(1);
  num.SetAlignment(ui::Alignment::Center);
  EXPECT_EQ(backend.ChangeCount(ui::Property::Window), before + 1);
  // The caret stood at 1 with nothing selected; after the window is recreated under the focus, the
  // whole text is selected.
  EXPECT_EQ(num.SelLength(), 2);
}

TEST_F(NumEditTest, PaintPlacement) {
  // The sizes are handed in, so the placement can be worked out without a screen or a real font.
  TNumEdit::PaintMetrics m;
  m.ClientRight = 34;
  m.ClientBottom = 24;
  m.TextWidth = 10;
  m.EditLeftMargin = 2;
  const struct {
    // Right-aligned, the text starts at 34 - 10 - 3 - 1 = 20, and with the flat border at 33 - 10
    // - 4 - 1 = 18. Centred it starts at (34 - 10) / 2 = 12, and the flat border does not move it
    // sideways, only down by one.
    ui::Alignment alignment;
    bool ctl3D;
    bool modern;
    int x, y;
    bool frame;
  } cases[] = {
      {ui::Alignment::RightJustify, true, true, 34 - 10 - 3 - 1, 1, false},
      {ui::Alignment::LeftJustify, true, true, 3, 1, false},
      {ui::Alignment::Center, true, true, 12, 1, false},
      // Flat border: a frame, the rectangle one pixel smaller, margin b = 2.
      {ui::Alignment::RightJustify, false, true, 33 - 10 - 4 - 1, 2, true},
      {ui::Alignment::Center, false, true, 12, 2, true},
  };
  for (const auto& c : cases) {
    num.SetAlignment(c.alignment);
    num.SetCtl3D(c.ctl3D);
    m.ModernStyle = c.modern;
    const auto plan = num.PlanPaint(m);
    EXPECT_EQ(plan.TextX, c.x);
    EXPECT_EQ(plan.TextY, c.y);
    EXPECT_EQ(plan.Frame, c.frame);
  }
  m.TextWidth = 51;  // wider than the box: (0 + 34 - 51) / 2 rounds toward zero
  num.SetAlignment(ui::Alignment::Center);
  num.SetCtl3D(true);
  m.ModernStyle = true;
  // -17 / 2 is cut to -8; rounding down would give -9 and shift the text by a pixel.
  EXPECT_EQ(num.PlanPaint(m).TextX, -8);
  m.TextWidth = 10;
  // In the old style the margin comes from the smaller font height, 13 / 4 = 3 in whole numbers,
  // and the frame is drawn even with Ctl3D on.
  m.ModernStyle = false;
  m.SystemFontHeight = 16;
  m.FontHeight = 13;
  num.SetCtl3D(true);
  num.SetAlignment(ui::Alignment::LeftJustify);
  EXPECT_EQ(num.PlanPaint(m).TextX, 3) << "old style: min(16, 13) / 4";
  EXPECT_TRUE(num.PlanPaint(m).Frame);
  num.SetEnabled(false);
  EXPECT_EQ(num.PlanPaint(m).TextColor, ui::clGrayText);
}

}  // namespace
}  // namespace r10::forms
