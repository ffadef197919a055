// Pages on one of the system's printers: a document of the printer, one of
// its pages per page given, on the paper and in the orientation of the
// report's pages whatever the printer was set to. Windows only; elsewhere
// opening a printer fails with a message that says so.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "report/Page.h"

namespace r10::report {

struct PrinterJob {
  std::string PrinterName;
  // The printer's settings as the system keeps them (a DEVMODE); empty for
  // the printer's own defaults.
  std::vector<unsigned char> Settings;
  std::string DocumentName = "Report";
  // Where the printer's output goes instead of the printer's port (a file
  // name); empty for the port.
  std::string Output;
};

class PrinterDevice {
 public:
  // Starts the document. The paper and orientation come with the first
  // page. Errors of the printer are r10::Error with the system's words.
  explicit PrinterDevice(const PrinterJob& job);
  // A document not finished is abandoned: the printer drops what it got.
  ~PrinterDevice();
  PrinterDevice(const PrinterDevice&) = delete;
  PrinterDevice& operator=(const PrinterDevice&) = delete;

  void AddPage(const Page& page);
  // Ends the document; the job goes to the printer.
  void Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace r10::report
