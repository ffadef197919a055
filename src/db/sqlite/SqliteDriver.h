// The embedded engine: SQLite answering Oracle statements. Each distinct
// statement text is translated once per connection and kept prepared.
// Server-side functions and procedures, role checks and logins are supplied
// from outside (the plant database registers its packages here), and each
// connection keeps its own session state.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/Driver.h"
#include "db/Variant.h"
#include "db/sqlite/Session.h"
#include "db/sqlite/Translator.h"

struct sqlite3;
struct sqlite3_stmt;

namespace r10::db::sqlite {

class SqliteConnection;
struct FunctionBinding;

// A function callable from SQL by its (dotted) name; arguments as variants
// (integers Int64, numbers and dates Double, text String, NULL Null).
using ScalarFunction = std::function<Variant(Session&, const std::vector<Variant>&)>;
// A procedure callable from an anonymous block BEGIN name(args); END;
using Procedure = std::function<void(Session&, const std::vector<Variant>&)>;
// Raises r10::Error with the database's message to refuse.
// Runs once the database is open, before anything else uses the connection.
using LoginCheck =
    std::function<void(SqliteConnection&, const std::string& user, const std::string& password)>;
using RoleCheck =
    std::function<void(SqliteConnection&, const std::string& role, const std::string* password)>;
using ConnectionHook = std::function<void(SqliteConnection&)>;
using Clock = std::function<platform::TDateTime()>;

// What a registered function reads besides its arguments: anything (the
// session's own tables too), or only stored tables and the session's
// settings. A statement calling one of the first kind is taken to read the
// session's tables, whatever its text says.
enum class FunctionReads { Anything, StoredTablesOnly };

class SqliteDriver : public Driver {
 public:
  SqliteDriver();

  std::string_view Name() const override { return "SQLite"; }
  std::unique_ptr<DriverConnection> Connect(const ConnectSettings& settings) override;

  // Registrations apply to connections opened afterwards. Names are Oracle
  // names (KARVO.PKG_KARVO.GET_EMPRESA), matched without regard to case.
  void RegisterFunction(const std::string& name, ValueKind result, ScalarFunction function,
                        FunctionReads reads = FunctionReads::Anything);
  void RegisterProcedure(const std::string& name, Procedure procedure);
  void SetLoginCheck(LoginCheck check);
  void SetRoleCheck(RoleCheck check);
  // Runs on every new connection after its session exists, before the
  // connection's own after-connect event.
  void SetConnectionHook(ConnectionHook hook);
  // The server clock for SYSDATE; the machine's local time by default.
  void SetClock(Clock clock);
  // How long a statement waits for another program's lock on the file
  // before it fails as "in use" (5 s by default).
  void SetBusyTimeout(std::chrono::milliseconds timeout);
  // The host's worker, on which connections opened afterwards read ahead
  // the statements they are told of (null: they read nothing ahead).
  void SetWorker(std::shared_ptr<Worker> worker);

  struct Registry;

 private:
  std::shared_ptr<Registry> registry_;
};

class SqliteConnection : public DriverConnection, private Catalog {
 public:
  // `fileChecked`: another connection found the file sound already.
  SqliteConnection(std::shared_ptr<SqliteDriver::Registry> registry,
                   const ConnectSettings& settings, bool fileChecked = false);
  ~SqliteConnection() override;

  ResultSet Open(std::string_view sql, const ParamValues& params, std::size_t maxRows) override;
  std::int64_t Execute(std::string_view sql, const ParamValues& params) override;
  // The rows one at a time, counted as one execution and its commit, as a
  // server's parameter array would be.
  BatchResult ExecuteBatch(std::string_view sql, const ParamRows& rows) override;
  // Values of declared or translated kinds come in their fields' kinds.
  void SetMapRules(const MapRules& rules) override;
  // Read ahead on a second connection of the same file, on the driver's
  // worker, in the state this one reads: only within a snapshot holding
  // the file's shared lock (no commit can come between the two), with
  // nothing written to the stored tables, for a statement that reads none
  // of the session's tables and not the clock, under a copy of the
  // session's settings. The Open takes it only while all of that still
  // holds; otherwise it runs the statement itself.
  void ReadAhead(std::string_view sql, const ParamValues& params) override;
  // A read transaction on the file: its readers see one state of it (in a
  // rollback-journal file other writers wait until it ends). The session's
  // tables live in the temporary schema and stay writable.
  void BeginSnapshot() override;
  void EndSnapshot() override;
  // The file SQLite opened, however it was named, and its journals.
  std::vector<std::string> Files() const override;

  Session& GetSession() { return session_; }
  // Runs SQLite's own SQL (schema creation, loading data); forgets the
  // cached translations, since tables may have changed.
  void ExecuteNative(const std::string& sql);
  sqlite3* Native() { return db_; }
  // The SQLite text an Oracle statement becomes, for diagnostics and tests.
  std::string TranslatedText(std::string_view sql);
  std::size_t CachedStatementCount() const { return cache_.size(); }
  // How many opens were answered by a read ahead (for tests).
  std::size_t ReadAheadHits() const { return aheadHits_; }
  // Drops every prepared statement and what is known of the tables.
  void ForgetStatements();

 private:
  struct Prepared;
  struct Ahead;
  struct Companion;

  Prepared& Prepare(std::string_view sql);
  std::int64_t ExecuteUncounted(std::string_view sql, const ParamValues& params);
  // All rows, or the first `maxRows` when that is not 0.
  ResultSet Run(Prepared& prepared, const ParamValues& params, std::size_t maxRows = 0);
  // What a read of the stored tables depends on besides its statement and
  // values: another connection's commit, a change of a stored table on
  // this one, a call that may change the session.
  std::array<std::uint64_t, 3> StoredState();
  // Counts the stored-table changes (SQLite's pre-update hook).
  static void RowChanging(void* self, sqlite3* db, int op, const char* database, const char* table,
                          long long oldRowid, long long newRowid);
  // Moves whenever another connection commits.
  std::uint64_t OthersCommits();
  // Commits the open transaction of session-table writes, if any.
  void FinishScratchWrites();
  // After a write of a session table in the connection's own transaction:
  // keeps it open for the next one unless the write read stored tables.
  void SettleSessionWrite();
  bool IsSessionTable(const std::string& canonicalTable) override;
  void ExecuteTransactionVerb(const char* verb);
  void RunBlock(Prepared& prepared, const ParamValues& params);
  // The write itself, batched with the session's other writes when it
  // writes one of the session's tables.
  std::int64_t WriteNow(Prepared& prepared, const ParamValues& params);
  std::int64_t StepWrite(sqlite3_stmt* statement, bool sessionTable);

  // What a read-ahead answer is found by: the statement, the map rules'
  // changes and the parameter values.
  std::string AheadKey(const Prepared& prepared, const ParamValues& params) const;
  // The answer read ahead for this key, while it is the one a run would
  // read now; waits for one being read.
  std::optional<ResultSet> TakeAhead(const std::string& key);
  // Whether the file is in write-ahead-log mode, where readers do not stop
  // commits (asked once).
  bool WalFile();
  static void RunAhead(Companion& companion, Ahead& ahead);
  // Reads not started are dropped, the others left to end on the worker.
  void DropAheads();
  // Lets the second connection go (a snapshot's reads are over).
  void ReleaseCompanion();

  bool TableColumns(const std::string& table, std::vector<CatalogColumn>& columns) override;
  std::vector<std::vector<std::string>> TableIndexes(const std::string& table) override;
  const FunctionInfo* FindFunction(const std::string& name) override;

  std::shared_ptr<SqliteDriver::Registry> registry_;
  sqlite3* db_ = nullptr;
  Session session_;
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  std::unordered_map<std::string, std::unique_ptr<Prepared>, TextHash, std::equal_to<>> cache_;
  // The entry found last (elements stay put until the cache is cleared).
  const std::pair<const std::string, std::unique_ptr<Prepared>>* lastPrepared_ = nullptr;
  std::map<std::string, std::vector<CatalogColumn>> tables_;
  std::map<std::string, std::vector<std::vector<std::string>>> indexes_;
  std::vector<std::unique_ptr<FunctionBinding>> bindings_;
  // Moves with changes of the session's state (procedures, roles, native
  // SQL) and after a failed write.
  std::uint64_t sessionChanges_ = 0;
  std::uint64_t preparedCount_ = 0;
  sqlite3_stmt* dataVersion_ = nullptr;
  // Writes of the session's own tables waiting in an open transaction.
  bool scratchPending_ = false;
  // Moves with every row this connection changes in a stored table.
  std::uint64_t dataChanges_ = 0;
  // The caller's map rules, and their changes (answers read ahead hold
  // values typed by them).
  MapRules rules_;
  std::uint64_t rulesChanges_ = 0;

  // Reads ahead: the file and user the second connection opens with, the
  // reads not yet taken (oldest first), and the snapshots begun and ended.
  std::string database_;
  std::string user_;
  std::shared_ptr<Companion> companion_;
  std::vector<std::shared_ptr<Ahead>> aheads_;
  std::uint64_t snapshots_ = 0;
  bool inSnapshot_ = false;
  std::optional<bool> walFile_;
  std::size_t aheadHits_ = 0;
};

}  // namespace r10::db::sqlite
