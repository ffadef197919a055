/*
 * Opens ODBC connections and runs SQL on them, singly or as arrays of parameter rows. A connect
 * builds the login text, hands it to the connection and wipes both forms of it. Open and Execute
 * share one path: check that the link still holds, look up or prepare the statement, bind and
 * launch it inside a Run, then read the outcome. ExecuteBatch tries parameter arrays inside a
 * transaction and falls back to the base class when they do not go through. ODBC failures raised
 * with diagnostics pass through RaiseIfLost once connected; after it sets lost_, further
 * operations on that connection are refused.
 */
#include "db/odbc/OdbcDriver.h"

#include <algorithm>
#include <vector>

#include "db/Params.h"
#include "db/odbc/ConnectionString.h"
#include "db/odbc/Diagnostics.h"
#include "db/odbc/Fetch.h"
#include "db/odbc/ParamArrays.h"
#include "platform/Error.h"
#include "platform/Text.h"

namespace r10::db::odbc {

// Declared outside the unnamed namespace because the header forward-declares it for its shared
// pointers.
class Environment {
 public:
  Environment() {
    SQLHANDLE handle = SQL_NULL_HANDLE;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &handle))) {
      throw Error("O gerenciador de drivers ODBC não pôde ser iniciado.");
    }
    // Owned before the next call, so that a refused version still frees the handle on the throw.
    handle_ = std::make_unique<Handle>(SQL_HANDLE_ENV, handle);
    // ODBC wants the version declared before any connection handle is allocated from the
    // environment.
    if (!SQL_SUCCEEDED(SQLSetEnvAttr(handle, SQL_ATTR_ODBC_VERSION, AttrValue(SQL_OV_ODBC3), 0))) {
      throw Error("O gerenciador de drivers ODBC não aceita a versão 3 da interface.");
    }
  }
  SQLHENV Get() const { return handle_->Get(); }

 private:
  std::unique_ptr<Handle> handle_;
};

namespace {

// SET ROLE ... IDENTIFIED BY carries the role's password in its text: such
// a statement is run once and forgotten, never kept prepared.
bool CarriesSecret(std::string_view sql) {
  // Only the start matters, so a long statement is not upper-cased whole.
  const std::string upper = platform::UpperCase(platform::Trim(sql).substr(0, 64));
  if (upper.rfind("SET", 0) != 0) return false;
  std::size_t i = 3;
  // The character after SET must be a blank or a control character: "SETTINGS" stops here, while
  // "SET", a line break and "ROLE" goes on.
  if (i >= upper.size() || static_cast<unsigned char>(upper[i]) > ' ') return false;
  while (i < upper.size() && static_cast<unsigned char>(upper[i]) <= ' ')
    ++i;
  return upper.compare(i, 4, "ROLE") == 0;
}

std::string Masked(std::string text, std::string_view secret) {
  // An empty secret would be found at each position, and the loop below would insert asterisks
  // forever.
  if (secret.empty()) return text;
  // The search resumes three characters on, just past the mask, so a secret made of asterisks
  // cannot match its own replacement.
  for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
    text.replace(at, secret.size(), "***");
  return text;
}

// What an execution of parameter arrays binds: a list's rows in a few
// executions, none holding more than this.
constexpr std::size_t kBatchBytes = 1u << 20;

// Enough for the statements of any screen; a flood of distinct texts (typed
// searches) starts the cache afresh instead of growing without end.
constexpr std::size_t kMaxPreparedStatements = 256;

}  // namespace

// ---- driver ----

OdbcDriver::OdbcDriver(OdbcSettings settings) : settings_(std::move(settings)) {}

OdbcDriver::~OdbcDriver() = default;

std::unique_ptr<DriverConnection> OdbcDriver::Connect(const ConnectSettings& settings) {
  // Made on the first connect, so that a missing driver manager shows up there and not when the
  // driver object is built. Connections share it and keep it alive even after the driver object is
  // gone.
  if (!environment_) environment_ = std::make_shared<Environment>();
  std::string login =
      LoginConnectionString({settings_.DriverName, settings_.ConnectionString, settings.Database,
                             settings.UserName, settings.Password});
  // The constructor below wipes this wide copy; the narrow one has served its purpose and goes at
  // once.
  WideText wide = ToWide(login);
  Wipe(login);
  return std::make_unique<OdbcConnection>(environment_, wide, settings.Password,
                                          settings_.QueryTimeoutSeconds);
}

// ---- connection ----

struct OdbcConnection::Statement {
  // Closing the handle needs a live connection, which is why the connection's destructor empties
  // the cache before it disconnects.
  Handle Native;
  std::vector<std::string> Markers;
};

// One execution of a prepared statement: its parameters' buffers, and on
// every way out the cursor closed and the parameters unbound, so the
// statement can run again.
class OdbcConnection::Run {
 public:
  explicit Run(SQLHSTMT statement) : statement_(statement) {}
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;
  // The body runs before Params is destroyed, so the driver lets go of the buffers while they
  // still exist. Closing when no cursor is open does no harm.
  ~Run() {
    SQLFreeStmt(statement_, SQL_CLOSE);
    SQLFreeStmt(statement_, SQL_RESET_PARAMS);
  }
  // ODBC reads bound parameters at execution, not at binding, so these buffers must stay in place
  // until SQLExecute returns.
  BoundParams Params;

 private:
  SQLHSTMT statement_;
};

// Each path past the allocation wipes the login before it throws or returns. When it throws, the
// destructor does not run, but connection_ as a finished member still frees its handle.
OdbcConnection::OdbcConnection(std::shared_ptr<Environment> environment, WideText& login,
                               std::string_view password, int queryTimeoutSeconds)
    : environment_(std::move(environment)), queryTimeout_(queryTimeoutSeconds) {
  SQLHANDLE handle = SQL_NULL_HANDLE;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, environment_->Get(), &handle))) {
    Wipe(login);
    // There is no connection handle yet, so the reason is read from the environment.
    throw Error(DiagnosticMessage(ReadDiagnostics(SQL_HANDLE_ENV, environment_->Get()),
                                  "O gerenciador de drivers ODBC recusou uma nova conexão."));
  }
  connection_ = Handle(SQL_HANDLE_DBC, handle);
  // The length travels as a signed 16-bit number: 32768 would wrap to -32768.
  if (login.size() > 32767) {
    Wipe(login);
    throw Error("A cadeia de conexão ODBC é longa demais.");
  }
  SQLSetConnectAttr(handle, SQL_ATTR_AUTOCOMMIT, AttrValue(SQL_AUTOCOMMIT_ON), 0);
  const SQLRETURN rc =
      SQLDriverConnectW(handle, nullptr, login.data(), static_cast<SQLSMALLINT>(login.size()),
                        nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
  // Wiped before the result is looked at, so that success and refusal alike leave no copy here.
  Wipe(login);
  if (!SQL_SUCCEEDED(rc)) {
    // A driver could quote what it was given: the password never leaves.
    throw Error(Masked(DiagnosticMessage(ReadDiagnostics(SQL_HANDLE_DBC, handle),
                                         "O driver ODBC recusou a conexão sem dizer por quê."),
                       password));
  }
  connected_ = true;
}

// Prepared statements go first, as disconnecting would drop their handles and freeing them
// afterwards would be invalid. The connection handle itself is freed with the members, before
// environment_, which is declared earlier and so destroyed later.
OdbcConnection::~OdbcConnection() {
  statements_.clear();
  if (!connected_) return;
  SQLHDBC handle = connection_.Get();
  // ODBC refuses to disconnect while a transaction is open, hence the rollback and the second
  // attempt.
  if (!SQL_SUCCEEDED(SQLDisconnect(handle))) {
    // A transaction the driver opened for a cursor is given up.
    SQLEndTran(SQL_HANDLE_DBC, handle, SQL_ROLLBACK);
    SQLDisconnect(handle);
  }
}

// Nothing here sets lost_ back, so a broken connection repeats its first message until the caller
// replaces it.
void OdbcConnection::CheckUsable() const {
  if (lost_) throw Error(lostMessage_);
}

// Either sign is enough: the diagnostics or the driver's own dead-connection attribute. A driver
// that cannot answer for the attribute counts as not reporting a dead link.
void OdbcConnection::RaiseIfLost(const std::vector<Diagnostic>& diagnostics) {
  SQLUINTEGER dead = SQL_CD_FALSE;
  const bool reportedDead =
      SQL_SUCCEEDED(SQLGetConnectAttr(connection_.Get(), SQL_ATTR_CONNECTION_DEAD, &dead,
                                      SQL_IS_UINTEGER, nullptr)) &&
      dead == SQL_CD_TRUE;
  if (!MeansLostConnection(diagnostics) && !reportedDead) return;
  lost_ = true;
  lostMessage_ =
      "A conexão com o banco de dados foi perdida; a próxima operação conecta de novo.\n" +
      DiagnosticMessage(diagnostics, "O driver ODBC falhou sem dizer por quê.");
  throw Error(lostMessage_);
}

void OdbcConnection::Raise(SQLSMALLINT handleType, SQLHANDLE handle) {
  // Read before RaiseIfLost, whose attribute call on the connection would replace the records when
  // `handle` is that connection.
  const std::vector<Diagnostic> diagnostics = ReadDiagnostics(handleType, handle);
  RaiseIfLost(diagnostics);
  throw Error(DiagnosticMessage(diagnostics, "O driver ODBC falhou sem dizer por quê."));
}

// The key is the exact SQL text, so a difference in spacing prepares another statement. The
// returned reference survives growth of the map, which holds pointers, but not the clearing below:
// use it within one operation and do not keep it across another Prepare.
OdbcConnection::Statement& OdbcConnection::Prepare(std::string_view sql) {
  if (const auto found = statements_.find(sql); found != statements_.end()) return *found->second;
  // With 256 texts kept, the next new one frees them and the count starts again from one.
  if (statements_.size() >= kMaxPreparedStatements) statements_.clear();
  SQLHANDLE handle = SQL_NULL_HANDLE;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection_.Get(), &handle))) {
    Raise(SQL_HANDLE_DBC, connection_.Get());
  }
  // Held locally until the prepare succeeds: a refused text frees its handle and is not cached, so
  // the next call tries it afresh.
  auto statement = std::make_unique<Statement>();
  statement->Native = Handle(SQL_HANDLE_STMT, handle);
  if (queryTimeout_ > 0) {
    SQLSetStmtAttr(handle, SQL_ATTR_QUERY_TIMEOUT, AttrValue(static_cast<SQLULEN>(queryTimeout_)),
                   0);
  }
  PositionalStatement positional = WithPositionalMarkers(sql);
  WideText text = ToWide(positional.Text);
  if (!SQL_SUCCEEDED(SQLPrepareW(handle, text.data(), static_cast<SQLINTEGER>(text.size())))) {
    Raise(SQL_HANDLE_STMT, handle);
  }
  // Kept in marker order, since binding goes by position while the values come by name.
  statement->Markers = std::move(positional.Markers);
  return *statements_.emplace(std::string(sql), std::move(statement)).first->second;
}

// `run` owns the buffers and must outlive both the execution and the reading of its results.
void OdbcConnection::Launch(Statement& statement, Run& run, const ParamValues& params) {
  SQLHSTMT handle = statement.Native.Get();
  if (!SQL_SUCCEEDED(run.Params.Bind(handle, statement.Markers, params))) {
    Raise(SQL_HANDLE_STMT, handle);
  }
  // Counted before the call, so failed executions are included.
  ++trips_.Executions;
  const SQLRETURN rc = SQLExecute(handle);
  // SQL_NO_DATA is how ODBC 3 reports an UPDATE or DELETE that matched no row.
  if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) Raise(SQL_HANDLE_STMT, handle);
}

std::int64_t OdbcConnection::ExecuteSecret(std::string_view sql) {
  SQLHANDLE handle = SQL_NULL_HANDLE;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection_.Get(), &handle))) {
    Raise(SQL_HANDLE_DBC, connection_.Get());
  }
  // Local to this call, so the handle and its text are dropped on return and never enter
  // statements_.
  Handle statement(SQL_HANDLE_STMT, handle);
  WideText text = ToWide(sql);
  ++trips_.Executions;
  const SQLRETURN rc = SQLExecDirectW(handle, text.data(), static_cast<SQLINTEGER>(text.size()));
  // Comes before the check, because Raise leaves by an exception.
  Wipe(text);
  if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) Raise(SQL_HANDLE_STMT, handle);
  return 0;
}

ResultSet OdbcConnection::Open(std::string_view sql, const ParamValues& params,
                               std::size_t maxRows) {
  CheckUsable();
  Statement& statement = Prepare(sql);
  SQLHSTMT handle = statement.Native.Get();
  // Declared after the statement is found and destroyed once the result is built, so the cursor
  // stays open throughout FetchResult.
  Run run(handle);
  Launch(statement, run, params);
  return FetchResult(
      handle, maxRows, rules_, [&] { Raise(SQL_HANDLE_STMT, handle); }, trips_);
}

std::int64_t OdbcConnection::Execute(std::string_view sql, const ParamValues& params) {
  CheckUsable();
  // Must stay ahead of Prepare, which would keep the text as a cache key.
  if (CarriesSecret(sql)) return ExecuteSecret(sql);
  Statement& statement = Prepare(sql);
  SQLHSTMT handle = statement.Native.Get();
  Run run(handle);
  Launch(statement, run, params);
  SQLSMALLINT columns = 0;
  // A statement that yields columns is a query and changes no rows, so its row count is not asked
  // for.
  if (SQL_SUCCEEDED(SQLNumResultCols(handle, &columns)) && columns > 0) return 0;
  SQLLEN changed = 0;
  if (!SQL_SUCCEEDED(SQLRowCount(handle, &changed))) return 0;
  // Drivers answer -1 when the count is unknown; that becomes 0.
  return std::max<std::int64_t>(changed, 0);
}

}  // namespace r10::db::odbc

namespace r10::db::odbc {

// Ends the transaction ExecuteBatch began by turning autocommit off, and tries to turn it on again
// even if the ending failed.
void OdbcConnection::EndTransaction(bool commit) {
  SQLHDBC handle = connection_.Get();
  ++trips_.Commits;
  // Must precede the switch to autocommit, which commits an open transaction: the other way round,
  // rows meant to be rolled back would stay.
  const SQLRETURN ended = SQLEndTran(SQL_HANDLE_DBC, handle, commit ? SQL_COMMIT : SQL_ROLLBACK);
  const SQLRETURN restored =
      SQLSetConnectAttr(handle, SQL_ATTR_AUTOCOMMIT, AttrValue(SQL_AUTOCOMMIT_ON), 0);
  if (!SQL_SUCCEEDED(ended) || !SQL_SUCCEEDED(restored)) Raise(SQL_HANDLE_DBC, handle);
}

bool OdbcConnection::TakesArrays(SQLHSTMT handle) {
  if (takesArrays_) return *takesArrays_;
  SQLULEN granted = 0;
  // The size is read back because a driver may accept the call yet substitute a smaller value. Two
  // is the least that proves arrays work.
  takesArrays_ = SQL_SUCCEEDED(SQLSetStmtAttr(handle, SQL_ATTR_PARAMSET_SIZE, AttrValue(2), 0)) &&
                 SQL_SUCCEEDED(SQLGetStmtAttr(handle, SQL_ATTR_PARAMSET_SIZE, &granted,
                                              sizeof granted, nullptr)) &&
                 granted == 2 &&
                 SQL_SUCCEEDED(SQLSetStmtAttr(handle, SQL_ATTR_PARAM_STATUS_PTR, nullptr, 0)) &&
                 SQL_SUCCEEDED(SQLSetStmtAttr(handle, SQL_ATTR_PARAMS_PROCESSED_PTR, nullptr, 0));
  // The probe used a cached statement, which must go back to single rows whatever the answer.
  SQLSetStmtAttr(handle, SQL_ATTR_PARAMSET_SIZE, AttrValue(1), 0);
  return *takesArrays_;
}

// Needs a Plan that succeeded over these same rows, and a transaction around it: on false, earlier
// groups may already have run and the caller must undo them.
bool OdbcConnection::ExecuteArrays(Statement& statement, ParamArrays& arrays,
                                   const ParamRows& rows) {
  SQLHSTMT handle = statement.Native.Get();
  const std::size_t per = std::min(arrays.RowsPer(kBatchBytes), rows.size());
  // The statement is prepared once and used again: back to single rows
  // however this ends.
  struct Reset {
    SQLHSTMT Handle;
    ~Reset() {
      SQLFreeStmt(Handle, SQL_CLOSE);
      SQLFreeStmt(Handle, SQL_RESET_PARAMS);
      SQLSetStmtAttr(Handle, SQL_ATTR_PARAMSET_SIZE, AttrValue(1), 0);
      SQLSetStmtAttr(Handle, SQL_ATTR_PARAM_STATUS_PTR, nullptr, 0);
      SQLSetStmtAttr(Handle, SQL_ATTR_PARAMS_PROCESSED_PTR, nullptr, 0);
    }
  } reset{handle};
  std::vector<SQLUSMALLINT> status(per);
  SQLULEN processed = 0;
  if (!SQL_SUCCEEDED(SQLSetStmtAttr(handle, SQL_ATTR_PARAM_STATUS_PTR, status.data(), 0)) ||
      !SQL_SUCCEEDED(SQLSetStmtAttr(handle, SQL_ATTR_PARAMS_PROCESSED_PTR, &processed, 0))) {
    return false;
  }
  for (std::size_t first = 0; first < rows.size(); first += per) {
    // The last group takes what is left: 2500 rows at 1000 each go as 1000, 1000 and 500.
    const std::size_t count = std::min(per, rows.size() - first);
    SQLULEN granted = 0;
    if (!SQL_SUCCEEDED(SQLSetStmtAttr(handle, SQL_ATTR_PARAMSET_SIZE, AttrValue(count), 0)) ||
        !SQL_SUCCEEDED(
            SQLGetStmtAttr(handle, SQL_ATTR_PARAMSET_SIZE, &granted, sizeof granted, nullptr)) ||
        granted != count) {
      // The probe tried only two rows; a driver may still refuse a larger count.
      return false;
    }
    // Bind refills and may move the buffers, so the previous group's addresses are dropped first.
    SQLFreeStmt(handle, SQL_RESET_PARAMS);
    // A driver that will not bind arrays of these types: one row at a time.
    if (!SQL_SUCCEEDED(arrays.Bind(handle, rows, first, count))) return false;
    // Marks from the previous group would otherwise pass for successes of this one.
    std::fill(status.begin(), status.end(), SQLUSMALLINT{SQL_PARAM_UNUSED});
    processed = 0;
    ++trips_.Executions;
    const SQLRETURN rc = SQLExecute(handle);
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
      // The link may be what failed: that raises; a row's failure does not.
      RaiseIfLost(ReadDiagnostics(SQL_HANDLE_STMT, handle));
      return false;
    }
    SQLFreeStmt(handle, SQL_CLOSE);
    // SQL_SUCCESS: every set went through (a driver may leave the status
    // array as it was); with information, each set must say so itself.
    if (rc == SQL_SUCCESS && (processed == 0 || processed == count)) continue;
    // Reached with information or SQL_NO_DATA: a count that falls short, or was not filled in,
    // proves nothing, so the rows are sent again singly.
    if (processed != count) return false;
    for (std::size_t r = 0; r < count; ++r) {
      if (status[r] != SQL_PARAM_SUCCESS && status[r] != SQL_PARAM_SUCCESS_WITH_INFO) return false;
    }
  }
  return true;
}

BatchResult OdbcConnection::ExecuteBatch(std::string_view sql, const ParamRows& rows) {
  CheckUsable();
  // A single row gains nothing from an array, and a secret must not reach Prepare.
  if (rows.size() < 2 || CarriesSecret(sql)) return DriverConnection::ExecuteBatch(sql, rows);
  Statement& statement = Prepare(sql);
  ParamArrays arrays;
  // Plan comes first: it raises for a marker without a value before any transaction starts, and
  // spares the driver probe when the values do not fit.
  if (!arrays.Plan(statement.Markers, rows) || !TakesArrays(statement.Native.Get())) {
    return DriverConnection::ExecuteBatch(sql, rows);
  }
  SQLHDBC handle = connection_.Get();
  // All the rows or none: a failure is undone whole and the rows sent again
  // one at a time, which leaves exactly what they would.
  if (!SQL_SUCCEEDED(
          SQLSetConnectAttr(handle, SQL_ATTR_AUTOCOMMIT, AttrValue(SQL_AUTOCOMMIT_OFF), 0))) {
    // Nothing has been sent yet, so there is nothing to undo.
    return DriverConnection::ExecuteBatch(sql, rows);
  }
  bool done = false;
  try {
    done = ExecuteArrays(statement, arrays, rows);
  } catch (...) {
    // A rollback needs the link; without it only the connection's setting is put back.
    if (!lost_) {
      try {
        EndTransaction(false);
      } catch (...) {
        // The first failure is the one to report.
      }
    } else {
      SQLSetConnectAttr(handle, SQL_ATTR_AUTOCOMMIT, AttrValue(SQL_AUTOCOMMIT_ON), 0);
    }
    throw;
  }
  // Raises if the commit or rollback fails, so rows are not sent a second time on top of an
  // uncertain outcome.
  EndTransaction(done);
  if (done) return {};
  return DriverConnection::ExecuteBatch(sql, rows);
}

}  // namespace r10::db::odbc
