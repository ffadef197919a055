// The state of one database session of the embedded engine: who is logged
// on, the language settings, the enabled roles, and whatever the server
// packages registered from outside keep per session (a current company...).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "db/Variant.h"
#include "db/sqlite/OracleFormat.h"
#include "platform/DateTime.h"

struct sqlite3;

namespace r10::db::sqlite {

struct Session {
  std::string User;  // upper case
  // The server's defaults until a language-settings procedure changes them.
  std::string NlsDateFormat = "DD-MON-RR";
  NumericCharacters Numeric;
  std::set<std::string> Roles;
  // Package state by name, e.g. "KARVO.PKG_KARVO.EMPRESA".
  std::map<std::string, Variant> Values;
  // SYSDATE: one value for the whole of a statement's run, the clock read
  // on first use (most statements never ask).
  std::function<platform::TDateTime()> Clock;
  std::optional<platform::TDateTime> StatementNow;
  platform::TDateTime Now() {
    if (!StatementNow) StatementNow = Clock ? Clock() : 0;
    return *StatementNow;
  }
  void StartStatement() {
    StatementNow.reset();
    ++StatementRuns;
  }
  // Counts statement runs: what a server routine keeps for the length of one
  // run (one consistent view of the tables) it keys by this.
  std::uint64_t StatementRuns = 0;
  // Changes whenever the stored tables may have changed since it was last
  // read (another connection committed, or this one wrote them): what a
  // server routine read of them may serve later runs while it stays equal.
  std::function<std::pair<std::uint64_t, std::uint64_t>()> StoredDataVersion;
  // The session's own SQLite connection, for server routines that read
  // tables, and whatever the registered server keeps per session (released
  // with the session).
  sqlite3* Database = nullptr;
  std::shared_ptr<void> ServerState;
  // Set while the driver prepares its own reads of the session's tables
  // (the digest that tells when kept results are stale): they pass the
  // server's access rules, as the server's own reads do.
  bool DriverRead = false;
  // The server's own message for the access it refused last, if any: what
  // a statement that SQLite's authorizer stopped reports.
  std::string Refusal;
};

}  // namespace r10::db::sqlite
