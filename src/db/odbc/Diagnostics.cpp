/*
 * Turns the diagnostic records of an ODBC handle into messages and into a verdict on the
 * connection. ReadDiagnostics has to run before another ODBC call on the same handle, since such a
 * call replaces the records. It cleans each text through WithoutComponentPrefix, and the resulting
 * list then serves both DiagnosticMessage and MeansLostConnection without touching the handle
 * again.
 */
#include "db/odbc/Diagnostics.h"

#include <algorithm>
#include <array>

namespace r10::db::odbc {

std::vector<Diagnostic> ReadDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle) {
  std::vector<Diagnostic> diagnostics;
  if (handle == SQL_NULL_HANDLE) return diagnostics;
  // Records count from 1, and the first call that does not succeed ends the list. The bound of 64
  // stops the loop if a driver keeps answering.
  for (SQLSMALLINT record = 1; record < 64; ++record) {
    std::array<SQLWCHAR, 6> state{};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    std::basic_string<SQLWCHAR> text(1024, SQLWCHAR{});
    SQLRETURN rc = SQLGetDiagRecW(handleType, handle, record, state.data(), &native, text.data(),
                                  static_cast<SQLSMALLINT>(text.size()), &length);
    // The length leaves out the NUL, so 1024 or more means the text was cut. The same record is
    // read again with room for length + 1 units.
    if (rc == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(text.size())) {
      text.assign(static_cast<std::size_t>(length) + 1, SQLWCHAR{});
      rc = SQLGetDiagRecW(handleType, handle, record, state.data(), &native, text.data(),
                          static_cast<SQLSMALLINT>(text.size()), &length);
    }
    if (!SQL_SUCCEEDED(rc)) break;
    // Keeps the count inside the buffer, and at zero if the driver reports a negative length.
    const std::size_t units =
        std::min(static_cast<std::size_t>(std::max<SQLSMALLINT>(length, 0)), text.size() - 1);
    Diagnostic diagnostic;
    diagnostic.State = FromWide(state.data(), 5);
    diagnostic.Text = WithoutComponentPrefix(FromWide(text.data(), units));
    diagnostic.Native = static_cast<long>(native);
    diagnostics.push_back(std::move(diagnostic));
  }
  return diagnostics;
}

std::string WithoutComponentPrefix(std::string_view text) {
  // "[A][B]ORA-00942: x" loses one group per pass and becomes "ORA-00942: x". A "[" that is never
  // closed stays.
  while (!text.empty() && text.front() == '[') {
    const auto close = text.find(']');
    if (close == std::string_view::npos) break;
    text.remove_prefix(close + 1);
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.remove_suffix(1);
  return std::string(text);
}

std::string DiagnosticMessage(const std::vector<Diagnostic>& diagnostics,
                              std::string_view fallback) {
  std::string message;
  std::vector<std::string_view> seen;
  for (const Diagnostic& d : diagnostics) {
    // Only the text is compared, so a repeated text keeps the SQLSTATE of its first record. The
    // views in `seen` point into `diagnostics`, which outlives them.
    if (d.Text.empty() || std::find(seen.begin(), seen.end(), d.Text) != seen.end()) continue;
    seen.push_back(d.Text);
    if (!message.empty()) message += '\n';
    message += d.Text + " (SQLSTATE " + d.State + ")";
  }
  return message.empty() ? std::string(fallback) : message;
}

bool MeansLostConnection(const std::vector<Diagnostic>& diagnostics) {
  // Oracle reports most of these under general SQLSTATEs; PostgreSQL's
  // shutdown and crash codes arrive as the server sent them.
  static constexpr std::array<std::string_view, 9> kOracleCodes = {
      "ORA-03113", "ORA-03114", "ORA-03135", "ORA-01012", "ORA-00028",
      "ORA-02396", "ORA-12537", "ORA-12570", "ORA-12571"};
  for (const Diagnostic& d : diagnostics) {
    // rfind from position 0 tests the start only: "08003" matches and "42S08" does not.
    if (d.State.rfind("08", 0) == 0 || d.State.rfind("57P0", 0) == 0) return true;
    for (const std::string_view code : kOracleCodes) {
      if (d.Text.find(code) != std::string::npos) return true;
    }
  }
  return false;
}

}  // namespace r10::db::odbc
