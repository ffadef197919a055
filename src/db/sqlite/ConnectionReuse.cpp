// The connection's reuse of earlier answers: whole results of re-opened
// statements, and what tells when they are stale (other connections'
// commits, this connection's changes to stored tables, the session's state
// and the rows of its own tables).
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "db/sqlite/Prepared.h"
#include "db/sqlite/ResultReuse.h"
#include "db/sqlite/RowHasher.h"
#include "db/sqlite/SqliteDriver.h"
#include "platform/Error.h"

namespace r10::db::sqlite {

namespace {

constexpr std::size_t kRememberedOpens = 32;
// About 10 MB of values in all: a whole day's rows of a two-column query
// fit, and a large result never crowds out the rest for long.
constexpr std::size_t kCachedCellsMax = 250000;
// A result this small is kept from its first open (a page's list of batches
// costs more to run twice than to hold); a larger one once it is asked for
// again.
constexpr std::size_t kKeptAtOnceCells = 1024;
// The session's rows are summed at once up to this many (a millisecond);
// past it only when a statement asked for in another state needs them and
// running it again would cost more: summing a row costs about as much as
// this many of the engine's steps.
constexpr std::int64_t kSummedAtOnceRows = 1000;
constexpr std::uint64_t kStepsPerSummedRow = 10;

// One row of a session table as a scan shows it: its table, rowid (column 0)
// and values (the columns after it).
std::array<std::uint64_t, 2> RowHash(const std::string& table, sqlite3_stmt* row) {
  RowHasher hash;
  hash.AddBytes(table.data(), table.size());
  hash.Add(static_cast<std::uint64_t>(sqlite3_column_int64(row, 0)));
  const int columns = sqlite3_column_count(row);
  for (int i = 1; i < columns; ++i) {
    const int type = sqlite3_column_type(row, i);
    hash.Add(static_cast<std::uint64_t>(type));
    switch (type) {
      case SQLITE_INTEGER:
        hash.Add(static_cast<std::uint64_t>(sqlite3_column_int64(row, i)));
        break;
      case SQLITE_FLOAT: {
        const double number = sqlite3_column_double(row, i);
        std::uint64_t bits = 0;
        std::memcpy(&bits, &number, sizeof bits);
        hash.Add(bits);
        break;
      }
      case SQLITE_TEXT:
        hash.AddBytes(sqlite3_column_text(row, i),
                      static_cast<std::size_t>(sqlite3_column_bytes(row, i)));
        break;
      case SQLITE_BLOB:
        hash.AddBytes(sqlite3_column_blob(row, i),
                      static_cast<std::size_t>(sqlite3_column_bytes(row, i)));
        break;
      default:
        break;
    }
  }
  return hash.Value();
}

// Prepares one of the driver's own reads or raises with the connection's
// message.
sqlite3_stmt* PrepareOrRaise(Session& session, sqlite3* db, const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  session.DriverRead = true;
  const int rc =
      sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr);
  session.DriverRead = false;
  if (rc != SQLITE_OK) {
    const std::string message = sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    throw Error(message);
  }
  return statement;
}

}  // namespace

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

void SqliteConnection::RowChanging(void* self, sqlite3*, int op, const char* database, const char*,
                                   long long, long long) {
  auto& connection = *static_cast<SqliteConnection*>(self);
  if (std::strcmp(database, "temp") != 0) {
    ++connection.dataChanges_;
  } else {
    connection.sessionDigestStale_ = true;
    if (!connection.trackedWrite_) connection.keyedStale_ = true;
    if (op == SQLITE_INSERT) ++connection.sessionRows_;
    if (op == SQLITE_DELETE) --connection.sessionRows_;
  }
}

std::array<std::uint64_t, 2> SqliteConnection::SessionDigest() {
  if (sessionDigestKnown_) return sessionDigest_;
  ++digestSums_;
  std::vector<std::string> tables;
  {
    sqlite3_stmt* list = PrepareOrRaise(
        session_, db_, "SELECT name FROM temp.sqlite_schema WHERE type = 'table' ORDER BY name");
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(list)) == SQLITE_ROW)
      tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
    sqlite3_finalize(list);
    if (rc != SQLITE_DONE) throw Error(sqlite3_errmsg(db_));
  }
  std::array<std::uint64_t, 2> digest{};
  for (const std::string& table : tables) {
    std::string quoted = "\"";
    for (const char c : table) {
      quoted += c;
      if (c == '"') quoted += '"';
    }
    quoted += '"';
    sqlite3_stmt* rows = PrepareOrRaise(session_, db_, "SELECT rowid, * FROM temp." + quoted);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
      const auto row = RowHash(table, rows);
      digest[0] += row[0];
      digest[1] += row[1];
    }
    sqlite3_finalize(rows);
    if (rc != SQLITE_DONE) throw Error(sqlite3_errmsg(db_));
  }
  sessionDigest_ = digest;
  sessionDigestKnown_ = true;
  return digest;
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

SqliteConnection::StateStamp SqliteConnection::CurrentStamp(bool sessionRows) {
  if (sessionDigestStale_) {
    sessionDigestStale_ = false;
    sessionDigestKnown_ = false;
    ++sessionEpoch_;
  }
  // The settings answers are written in, however they were changed.
  RowHasher settings;
  settings.AddBytes(session_.NlsDateFormat.data(), session_.NlsDateFormat.size());
  settings.Add(
      (static_cast<std::uint64_t>(static_cast<unsigned char>(session_.Numeric.Decimal)) << 8) |
      static_cast<unsigned char>(session_.Numeric.Group));
  StateStamp stamp;
  stamp.Fixed = {OthersCommits(), dataChanges_, sessionChanges_, settings.Value()[0]};
  if (!sessionRows) {
    // Epochs count from 1: this stamp matches any other without the rows,
    // and one with them only when they were none.
    stamp.Rows = std::array<std::uint64_t, 2>{};
    return stamp;
  }
  stamp.Epoch = sessionEpoch_;
  if (sessionDigestKnown_ || sessionRows_ <= kSummedAtOnceRows) stamp.Rows = SessionDigest();
  return stamp;
}

bool SqliteConnection::WorthSumming(std::uint64_t steps) const {
  return sessionRows_ <= 0 ||
         steps / kStepsPerSummedRow >= static_cast<std::uint64_t>(sessionRows_);
}

bool SqliteConnection::SameState(const StateStamp& kept, StateStamp& current, std::uint64_t steps) {
  if (kept.Fixed != current.Fixed) return false;
  if (kept.Epoch == current.Epoch) return true;
  if (!kept.Rows) return false;
  if (!current.Rows) {
    if (!WorthSumming(steps)) return false;
    current.Rows = SessionDigest();
  }
  return *kept.Rows == *current.Rows;
}

std::string SqliteConnection::KeptKey(const Prepared& prepared, const ParamValues& params) const {
  // Kept values are typed by the rules they were read under.
  return std::to_string(prepared.Id) + '/' + std::to_string(rulesChanges_) + ResultKey({}, params);
}

ResultSet SqliteConnection::Open(std::string_view sql, const ParamValues& params,
                                 std::size_t maxRows) {
  // What a server would be sent: the execution, then the blocks of rows.
  ++trips_.Executions;
  ResultSet result = Answer(sql, params, maxRows);
  trips_.Fetches += FetchCalls(result.Rows.size(), FetchBlockRows(result.Columns), maxRows);
  return result;
}

ResultSet SqliteConnection::Answer(std::string_view sql, const ParamValues& params,
                                   std::size_t maxRows) {
  Prepared& prepared = Prepare(sql);
  if (prepared.Tr.Kind != StatementKind::Select) {
    throw Error("ORA-24374: the statement returns no rows to open");
  }
  const bool sessionRows = ReadsSessionRows(prepared.Tr, params);
  if (sessionRows) SettleRewrites();
  FinishScratchWrites();
  // A part of a result is never kept for a later whole one.
  if (prepared.ReadsTheClock || maxRows != 0) return Run(prepared, params, maxRows);

  std::string key = KeptKey(prepared, params);
  StateStamp stamp = CurrentStamp(sessionRows);
  bool askedBefore = false;
  bool askedElsewhere = false;
  for (auto it = results_.begin(); it != results_.end(); ++it) {
    if (it->Key != key) continue;
    if (!SameState(it->Stamp, stamp, prepared.LastSteps)) {
      askedElsewhere = true;
      continue;
    }
    if (it->Result) {
      ++resultHits_;
      // The most recently used go last, the last to be dropped.
      std::rotate(it, it + 1, results_.end());
      const CachedResult::Kept& kept = *results_.back().Result;
      return ResultSet{kept.Columns, kept.Rows};
    }
    askedBefore = true;
    results_.erase(it);
    break;
  }
  // A statement asked for in other states may come back to this one.
  if (askedElsewhere && !stamp.Rows && WorthSumming(prepared.LastSteps))
    stamp.Rows = SessionDigest();
  std::optional<ResultSet> readAhead;
  if (!aheads_.empty()) readAhead = TakeAhead(key);
  ResultSet result = readAhead ? std::move(*readAhead) : Run(prepared, params);
  CachedResult remembered{std::move(key), std::move(stamp), std::nullopt, 0};
  if (const std::size_t cells = result.Rows.size() * result.Columns.size();
      askedBefore || cells <= kKeptAtOnceCells) {
    if (cells <= kCachedCellsMax) {
      remembered.Result = CachedResult::Kept{result.Columns, result.Rows};
      remembered.Cells = cells;
    }
  }
  // The oldest go first, results beyond the budget of cells with them.
  std::size_t cells = remembered.Cells;
  for (const CachedResult& cached : results_)
    cells += cached.Cells;
  while (!results_.empty() && (results_.size() >= kRememberedOpens || cells > kCachedCellsMax)) {
    cells -= results_.front().Cells;
    results_.erase(results_.begin());
  }
  results_.push_back(std::move(remembered));
  return result;
}

}  // namespace r10::db::sqlite
