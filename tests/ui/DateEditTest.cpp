/*
 * Checks the date field in two parts: ParseDate as a plain function of text and format settings,
 * then the field under typing and focus changes. While the user types, the text stays as entered;
 * leaving the field parses it and either rewrites it in the short date format or restores the last
 * date. The field depends on library-wide format settings, so the fixture resets them for each
 * test.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/FormatSettings.h"
#include "ui/DateEdit.h"

namespace r10::ui::testing {
namespace {

class DateForm : public Form {
 public:
  DateForm(Application& app) : Form(app, "DateForm") {
    Day = &Make<DateEdit>("Day", this);
    Other = &Make<Edit>("Other", this);
  }
  DateEdit* Day;
  Edit* Other;
};

class DateEditTest : public UiFixture {
 protected:
  void SetUp() override {
    platform::LibraryFormatSettings() = platform::FormatSettings{};
    form.Show();
  }
  void TearDown() override { platform::LibraryFormatSettings() = saved; }
  // Copied while the fixture is constructed, before SetUp overwrites the shared settings, so
  // TearDown can restore them for later tests.
  platform::FormatSettings saved = platform::LibraryFormatSettings();
  DateForm& form = app.CreateForm<DateForm>();
};

TEST_F(DateEditTest, ParsesTheShortDateFormat) {
  const platform::FormatSettings brazil;
  const auto day = [](int y, int m, int d) { return platform::EncodeDateTime({y, m, d}); };
  // The default order is day first, so "1/2/2026" is 1 February. A two-digit 24 means 2024, a leap
  // year; 29/02/2025 does not exist and gives no date.
  const struct {
    const char* text;
    std::optional<platform::TDateTime> date;
  } cases[] = {
      {"15/12/2026", day(2026, 12, 15)},
      {"1/2/2026", day(2026, 2, 1)},
      {"29/02/24", day(2024, 2, 29)},
      {"29/02/2025", std::nullopt},
      {"15/12", std::nullopt},
      {"15/12/2026/1", std::nullopt},
      {"15-12-2026", std::nullopt},
      {"//", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DateEdit::ParseDate(c.text, brazil), c.date) << c.text;
  platform::FormatSettings us = brazil;
  us.ShortDateFormat = "mm/dd/yyyy";
  EXPECT_EQ(DateEdit::ParseDate("12/15/2026", us), day(2026, 12, 15));
}

TEST_F(DateEditTest, TypingAndLeaving) {
  const auto day = [](int y, int m, int d) { return platform::EncodeDateTime({y, m, d}); };
  user.Focus(*form.Other);
  // The fraction is the time of day, 0.75 being 18:00; the field keeps only the day.
  form.Day->SetDate(day(2026, 12, 15) + 0.75);
  EXPECT_EQ(form.Day->Text(), "15/12/2026");
  EXPECT_EQ(form.Day->Date(), day(2026, 12, 15));

  user.Focus(*form.Day);
  // The x is refused with a single beep, and the characters before it stay.
  user.Type("1/1/2027x");
  EXPECT_EQ(form.Day->Text(), "1/1/2027");
  EXPECT_EQ(backend.Beeper.Count(), 1);
  user.PressKey(VkTab);
  EXPECT_EQ(form.Day->Text(), "01/01/2027");
  EXPECT_EQ(form.Day->Date(), day(2027, 1, 1));

  user.Focus(*form.Day);
  user.Type("31/02/2027");
  user.PressKey(VkTab);
  EXPECT_EQ(form.Day->Text(), "01/01/2027") << "no such day: the last date comes back";

  user.Focus(*form.Day);
  // One Delete empties the field after focusing it. Unlike an impossible date, empty text is
  // accepted on leaving and becomes the null date.
  user.PressKey(VkDelete);
  user.PressKey(VkTab);
  EXPECT_EQ(form.Day->Date(), kNullDate);
  EXPECT_LE(form.Day->Date(), 0);
}

}  // namespace
}  // namespace r10::ui::testing
