// What the connection keeps of a statement it has prepared, and the guard
// that leaves a statement reset; shared by the connection's source files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <vector>

#include "db/sqlite/SqliteDriver.h"
#include "db/sqlite/Translator.h"

namespace r10::db::sqlite {

// What the driver hands every connection it opens.
struct SqliteDriver::Registry {
  struct Function {
    FunctionInfo Info;
    ScalarFunction Body;
  };
  std::map<std::string, Function> Functions;
  std::map<std::string, Procedure> Procedures;
  LoginCheck Login;
  RoleCheck Role;
  ConnectionHook Hook;
  Clock Now;
  std::chrono::milliseconds BusyTimeout{5000};
  std::shared_ptr<Worker> ReadAheadWorker;
};

struct SqliteConnection::Prepared {
  Translation Tr;
  std::uint64_t Id = 0;  // never reused by the connection
  sqlite3_stmt* Statement = nullptr;
  bool WritesSessionTable = false;      // its target is one of the session's own tables
  bool ReadsTheClock = false;           // its answer depends on the moment it runs
  std::vector<sqlite3_stmt*> CallArgs;  // one per call of a block, null without arguments

  Prepared() = default;
  Prepared(const Prepared&) = delete;
  Prepared& operator=(const Prepared&) = delete;
  ~Prepared() {
    sqlite3_finalize(Statement);
    for (sqlite3_stmt* s : CallArgs)
      sqlite3_finalize(s);
  }
};

// Whether a run with these values may read the session's own tables: a
// registered function may; a read is left out when one of its guards has a
// parameter bound to another number (text is not judged: SQLite compares it
// with a number by other rules).
bool ReadsSessionRows(const Translation& tr, const ParamValues& params);

// The value given for the parameter `name`: the first of that name (names
// are compared as Oracle does, case aside), looked for at `hint` first, as
// values usually come in the statement's own order, written as it writes
// them; null when none is.
const ParamValue* FindParamValueAnywhere(const ParamValues& params, std::string_view name,
                                         std::size_t hint);
inline const ParamValue* FindParamValue(const ParamValues& params, std::string_view name,
                                        std::size_t hint = 0) {
  if (hint < params.size() && params[hint].Name == name) return &params[hint];
  return FindParamValueAnywhere(params, name, hint);
}

// Resets a statement and its bindings however the run ends.
class StatementRun {
 public:
  explicit StatementRun(sqlite3_stmt* statement) : statement_(statement) {}
  StatementRun(const StatementRun&) = delete;
  StatementRun& operator=(const StatementRun&) = delete;
  ~StatementRun() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }

 private:
  sqlite3_stmt* statement_;
};

}  // namespace r10::db::sqlite
