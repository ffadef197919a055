// Runs a report form for the host: modal runs first compare the server's
// clock with the machine's and refuse with a warning when they are more than
// three hours apart.
#pragma once

#include <functional>
#include <string>

#include "platform/Clock.h"
#include "platform/DateTime.h"

namespace r10::library {

inline constexpr const char* kClockWarning =
    "Data/hora do servidor é muito diferente do computador local.";

// Clocks further apart than this (in days) disagree; exactly three hours
// still agree.
inline constexpr double kClockTolerance = 0.125;

// What running needs of a report form.
class TReportFormHandle {
 public:
  virtual ~TReportFormHandle() = default;
  // On screen, returning at once.
  virtual void Show() = 0;
  // On screen, returning when the user has closed it.
  virtual void ShowModal() = 0;
  // The library's session is going (LibExit): a form left open can no longer
  // reach its database, so it leaves the screen and takes no more input. It
  // is still released only at unload.
  virtual void Retire() {}
};

struct ExecutaRelatorioServices {
  std::function<platform::TDateTime()> ServerClock;  // the database server's clock
  const platform::Clock* LocalClock = nullptr;
  std::function<void(const std::string&)> Warning;  // a warning box with one OK button
};

// Reads both clocks (a database error propagates before the form is shown),
// then shows the form: non-modal at once; modal only when the clocks agree,
// otherwise the warning. Returns whether the caller must now release the
// form: true after every modal run that got past the clocks.
bool ExecutaRelatorio(TReportFormHandle& form, bool modal,
                      const ExecutaRelatorioServices& services);

}  // namespace r10::library
