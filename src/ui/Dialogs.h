// The print dialog. What the user chooses is written back into it; the
// dialog itself is shown by the application's print-dialog service.
#pragma once

#include <string>

#include "ui/Component.h"

namespace r10::ui {

enum class PrintRange { All, Selection, PageNums };

class PrintDialog : public Component {
 public:
  PrintDialog(Component& owner, std::string name);

  // Whether the user may choose a range of pages.
  bool AllowPageNums() const { return allowPageNums_; }
  void SetAllowPageNums(bool allow) { allowPageNums_ = allow; }
  int MinPage = 0;
  int MaxPage = 0;
  int FromPage = 0;
  int ToPage = 0;
  int Copies = 1;
  PrintRange Range = PrintRange::All;

  // Shows the dialog; true when the user confirmed.
  bool Execute();

 private:
  bool allowPageNums_ = false;
};

}  // namespace r10::ui
