// A date editor. The user types the date in the regional short date format;
// only digits and the date separator go in. Leaving the control accepts the
// text: empty means no date (`kNullDate`), a text that is no date gives way to
// the last accepted date again.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/DateTime.h"
#include "ui/Edit.h"

namespace r10::platform {
struct FormatSettings;
}

namespace r10::ui {

// No date: far below every real date, so "zero or less" tests see it.
inline constexpr platform::TDateTime kNullDate = -700000;

class DateEdit : public Edit {
 public:
  DateEdit(Component& owner, std::string name, WinControl* parent);

  // The date of the text, or the last accepted one while the text is no date.
  platform::TDateTime Date() const;
  // Shows the date's day (the time of day is not shown); kNullDate empties it.
  void SetDate(platform::TDateTime date);

  // The date a text in the short date format stands for (day, month and
  // year in the format's order, a two-digit year in 2000-2099).
  static std::optional<platform::TDateTime> ParseDate(std::string_view text,
                                                      const platform::FormatSettings& settings);

  void DoExit() override;

 protected:
  void HandleChar(Char key) override;

 private:
  platform::TDateTime date_ = kNullDate;
};

}  // namespace r10::ui
