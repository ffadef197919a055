/*
 * Shows a report form freely or modally, with the clock check deciding only the modal case.
 */
#include "library/ExecutaRelatorio.h"

namespace r10::library {

bool ExecutaRelatorio(TReportFormHandle& form, bool modal,
                      const ExecutaRelatorioServices& services) {
  const platform::TDateTime server = services.ServerClock();
  const platform::TDateTime local = services.LocalClock->Now();
  if (!modal) {
    form.Show();
    return false;
  }
  if (local >= server - kClockTolerance && local <= server + kClockTolerance) {
    form.ShowModal();
  } else {
    services.Warning(kClockWarning);
  }
  // Also reached after the warning, when the form was never shown.
  return true;
}

}  // namespace r10::library
