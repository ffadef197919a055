// The statements the parameter form hands the multi-choice search dialog to
// pick destinations, batches and chambers. Each starts with the selection
// flag SEL and returns the key second; the column aliases are the dialog's
// column titles. Values already in the memo are kept out through the
// scratch table (keys 3, 4 and 1). The company and the slaughter date go in
// as a number and a date literal made from their values, so nothing a user
// types can change a statement.
#pragma once

#include <string>

#include "platform/DateTime.h"

namespace r10::report_ph {

// Production destinations not yet listed, active and inactive.
std::string SqlPesquisaDestinos();
// The company's batches of the slaughter date not yet listed.
std::string SqlPesquisaLotes(double codigoEmpresa, platform::TDateTime dataAbate);
// Cold chambers not yet listed, stocked by a warehouse of the company and
// opened on the slaughter date.
std::string SqlPesquisaCamaras(double codigoEmpresa, platform::TDateTime dataAbate);

}  // namespace r10::report_ph
