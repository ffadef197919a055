// What a failed ODBC call says: the diagnostic records of its handle, as the
// text a user reads (the server's own words, SQLSTATE beside them), and
// whether they mean the link to the server is gone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/odbc/OdbcApi.h"

namespace r10::db::odbc {

struct Diagnostic {
  std::string State;  // SQLSTATE, five characters
  std::string Text;   // without the driver's "[vendor][component]" prefix
  long Native = 0;
};

std::vector<Diagnostic> ReadDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle);

// "ORA-00942: table or view does not exist (SQLSTATE 42S02)": each distinct
// text on a line of its own; `fallback` when the driver said nothing.
std::string DiagnosticMessage(const std::vector<Diagnostic>& diagnostics,
                              std::string_view fallback);

// The text with its leading bracketed component names removed.
std::string WithoutComponentPrefix(std::string_view text);

// SQLSTATE class 08 (connection exception) or a server message that means
// the session is gone (Oracle's end-of-file on the channel, killed session).
bool MeansLostConnection(const std::vector<Diagnostic>& diagnostics);

}  // namespace r10::db::odbc
