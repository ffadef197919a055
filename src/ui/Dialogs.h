// The print dialog. What the user chooses is written back into it; the
// dialog itself is shown by the application's print-dialog service.
#pragma once

#include <string>
#include <vector>

#include "ui/Component.h"

namespace r10::ui {

enum class PrintRange { All, Selection, PageNums, CurrentPage };

class PrintDialog : public Component {
 public:
  PrintDialog(Component& owner, std::string name);

  // Whether the user may choose a range of pages.
  bool AllowPageNums() const { return allowPageNums_; }
  void SetAllowPageNums(bool allow) { allowPageNums_ = allow; }
  // Whether the user may choose the page shown (CurrentPage is its number).
  bool AllowCurrentPage() const { return allowCurrentPage_; }
  void SetAllowCurrentPage(bool allow) { allowCurrentPage_ = allow; }
  // Whether "print to file" is offered; the file is then asked for, starting
  // from DefaultFileName.
  bool AllowPrintToFile() const { return allowPrintToFile_; }
  void SetAllowPrintToFile(bool allow) { allowPrintToFile_ = allow; }

  int MinPage = 0;
  int MaxPage = 0;  // 0: not known yet
  int CurrentPage = 0;
  int FromPage = 0;
  int ToPage = 0;
  int Copies = 1;
  bool Collate = true;
  PrintRange Range = PrintRange::All;
  std::string DefaultFileName;

  // The user's printer: its name and its settings as the system keeps them
  // (opaque bytes; empty for the printer's defaults).
  std::string PrinterName;
  std::vector<unsigned char> PrinterSettings;
  // Set when the user chose to print to a file, with the file's name.
  bool PrintToFile = false;
  std::string FileName;

  // Shows the dialog; true when the user confirmed.
  bool Execute();

 private:
  bool allowPageNums_ = false;
  bool allowCurrentPage_ = false;
  bool allowPrintToFile_ = false;
};

}  // namespace r10::ui
