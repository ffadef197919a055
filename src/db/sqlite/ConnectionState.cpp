// The connection's opens, and what tells the state of the stored tables
// they read: other connections' commits, this connection's changes to
// stored tables, and calls that may change the session.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "db/RunAnswers.h"
#include "db/sqlite/Prepared.h"
#include "db/sqlite/SqliteDriver.h"
#include "platform/Error.h"

namespace r10::db::sqlite {

bool ReadsSessionRows(const Translation& tr, const ParamValues& params) {
  if (tr.CallsRegistered) return true;
  for (const std::vector<Translation::Guard>& guards : tr.SessionReads) {
    const bool off = std::any_of(guards.begin(), guards.end(), [&](const Translation::Guard& g) {
      const ParamValue* found = FindParamValue(params, g.Param);
      return found && !found->Value.IsEmptyOrNull() && found->Value.IsNumeric() &&
             found->Value.AsFloat() != g.Number;
    });
    if (!off) return true;
  }
  return false;
}

void SqliteConnection::RowChanging(void* self, sqlite3*, int, const char* database, const char*,
                                   long long, long long) {
  auto& connection = *static_cast<SqliteConnection*>(self);
  if (std::strcmp(database, "temp") != 0) ++connection.dataChanges_;
}

std::uint64_t SqliteConnection::OthersCommits() {
  // The pragma, unlike the file control, starts a read and so sees other
  // connections' commits.
  if (!dataVersion_ &&
      sqlite3_prepare_v3(db_, "PRAGMA main.data_version", -1, SQLITE_PREPARE_PERSISTENT,
                         &dataVersion_, nullptr) != SQLITE_OK) {
    sqlite3_finalize(dataVersion_);
    dataVersion_ = nullptr;
    return 0;
  }
  StatementRun run(dataVersion_);
  return sqlite3_step(dataVersion_) == SQLITE_ROW
             ? static_cast<std::uint64_t>(sqlite3_column_int64(dataVersion_, 0))
             : 0;
}

std::array<std::uint64_t, 3> SqliteConnection::StoredState() {
  return {OthersCommits(), dataChanges_, sessionChanges_};
}

std::string SqliteConnection::AheadKey(const Prepared& prepared, const ParamValues& params) const {
  // Values are typed by the rules they were read under.
  return std::to_string(prepared.Id) + '/' + std::to_string(rulesChanges_) + AnswerKey({}, params);
}

ResultSet SqliteConnection::Open(std::string_view sql, const ParamValues& params,
                                 std::size_t maxRows) {
  // What a server would be sent: the execution, then the blocks of rows.
  ++trips_.Executions;
  Prepared& prepared = Prepare(sql);
  if (prepared.Tr.Kind != StatementKind::Select) {
    throw Error("ORA-24374: the statement returns no rows to open");
  }
  FinishScratchWrites();
  std::optional<ResultSet> ahead;
  if (!aheads_.empty() && maxRows == 0) ahead = TakeAhead(AheadKey(prepared, params));
  ResultSet result = ahead ? std::move(*ahead) : Run(prepared, params, maxRows);
  trips_.Fetches += FetchCalls(result.Rows.size(), FetchBlockRows(result.Columns), maxRows);
  return result;
}

}  // namespace r10::db::sqlite
