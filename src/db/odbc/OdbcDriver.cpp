#include "db/odbc/OdbcDriver.h"

#include <algorithm>
#include <vector>

#include "db/Params.h"
#include "db/odbc/ConnectionString.h"
#include "db/odbc/Diagnostics.h"
#include "db/odbc/Fetch.h"
#include "platform/Error.h"
#include "platform/Text.h"

namespace r10::db::odbc {

class Environment {
 public:
  Environment() {
    SQLHANDLE handle = SQL_NULL_HANDLE;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &handle))) {
      throw Error("O gerenciador de drivers ODBC não pôde ser iniciado.");
    }
    handle_ = std::make_unique<Handle>(SQL_HANDLE_ENV, handle);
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
  const std::string upper = platform::UpperCase(platform::Trim(sql).substr(0, 64));
  if (upper.rfind("SET", 0) != 0) return false;
  std::size_t i = 3;
  if (i >= upper.size() || static_cast<unsigned char>(upper[i]) > ' ') return false;
  while (i < upper.size() && static_cast<unsigned char>(upper[i]) <= ' ')
    ++i;
  return upper.compare(i, 4, "ROLE") == 0;
}

std::string Masked(std::string text, std::string_view secret) {
  if (secret.empty()) return text;
  for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
    text.replace(at, secret.size(), "***");
  return text;
}

// Enough for the statements of any screen; a flood of distinct texts (typed
// searches) starts the cache afresh instead of growing without end.
constexpr std::size_t kMaxPreparedStatements = 256;

}  // namespace

// ---- driver ----

OdbcDriver::OdbcDriver(OdbcSettings settings) : settings_(std::move(settings)) {}

OdbcDriver::~OdbcDriver() = default;

std::unique_ptr<DriverConnection> OdbcDriver::Connect(const ConnectSettings& settings) {
  if (!environment_) environment_ = std::make_shared<Environment>();
  std::string login =
      LoginConnectionString({settings_.DriverName, settings_.ConnectionString, settings.Database,
                             settings.UserName, settings.Password});
  WideText wide = ToWide(login);
  Wipe(login);
  return std::make_unique<OdbcConnection>(environment_, wide, settings.Password,
                                          settings_.QueryTimeoutSeconds);
}

// ---- connection ----

struct OdbcConnection::Statement {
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
  ~Run() {
    SQLFreeStmt(statement_, SQL_CLOSE);
    SQLFreeStmt(statement_, SQL_RESET_PARAMS);
  }
  BoundParams Params;

 private:
  SQLHSTMT statement_;
};

OdbcConnection::OdbcConnection(std::shared_ptr<Environment> environment, WideText& login,
                               std::string_view password, int queryTimeoutSeconds)
    : environment_(std::move(environment)), queryTimeout_(queryTimeoutSeconds) {
  SQLHANDLE handle = SQL_NULL_HANDLE;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, environment_->Get(), &handle))) {
    Wipe(login);
    throw Error(DiagnosticMessage(ReadDiagnostics(SQL_HANDLE_ENV, environment_->Get()),
                                  "O gerenciador de drivers ODBC recusou uma nova conexão."));
  }
  connection_ = Handle(SQL_HANDLE_DBC, handle);
  if (login.size() > 32767) {
    Wipe(login);
    throw Error("A cadeia de conexão ODBC é longa demais.");
  }
  SQLSetConnectAttr(handle, SQL_ATTR_AUTOCOMMIT, AttrValue(SQL_AUTOCOMMIT_ON), 0);
  const SQLRETURN rc =
      SQLDriverConnectW(handle, nullptr, login.data(), static_cast<SQLSMALLINT>(login.size()),
                        nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
  Wipe(login);
  if (!SQL_SUCCEEDED(rc)) {
    // A driver could quote what it was given: the password never leaves.
    throw Error(Masked(DiagnosticMessage(ReadDiagnostics(SQL_HANDLE_DBC, handle),
                                         "O driver ODBC recusou a conexão sem dizer por quê."),
                       password));
  }
  connected_ = true;
}

OdbcConnection::~OdbcConnection() {
  statements_.clear();
  if (!connected_) return;
  SQLHDBC handle = connection_.Get();
  if (!SQL_SUCCEEDED(SQLDisconnect(handle))) {
    // A transaction the driver opened for a cursor is given up.
    SQLEndTran(SQL_HANDLE_DBC, handle, SQL_ROLLBACK);
    SQLDisconnect(handle);
  }
}

void OdbcConnection::CheckUsable() const {
  if (lost_) throw Error(lostMessage_);
}

void OdbcConnection::Raise(SQLSMALLINT handleType, SQLHANDLE handle) {
  const std::vector<Diagnostic> diagnostics = ReadDiagnostics(handleType, handle);
  std::string message = DiagnosticMessage(diagnostics, "O driver ODBC falhou sem dizer por quê.");
  SQLUINTEGER dead = SQL_CD_FALSE;
  const bool reportedDead =
      SQL_SUCCEEDED(SQLGetConnectAttr(connection_.Get(), SQL_ATTR_CONNECTION_DEAD, &dead,
                                      SQL_IS_UINTEGER, nullptr)) &&
      dead == SQL_CD_TRUE;
  if (MeansLostConnection(diagnostics) || reportedDead) {
    lost_ = true;
    lostMessage_ =
        "A conexão com o banco de dados foi perdida; a próxima operação conecta de "
        "novo.\n" +
        message;
    throw Error(lostMessage_);
  }
  throw Error(message);
}

OdbcConnection::Statement& OdbcConnection::Prepare(std::string_view sql) {
  if (const auto found = statements_.find(sql); found != statements_.end()) return *found->second;
  if (statements_.size() >= kMaxPreparedStatements) statements_.clear();
  SQLHANDLE handle = SQL_NULL_HANDLE;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection_.Get(), &handle))) {
    Raise(SQL_HANDLE_DBC, connection_.Get());
  }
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
  statement->Markers = std::move(positional.Markers);
  return *statements_.emplace(std::string(sql), std::move(statement)).first->second;
}

void OdbcConnection::Launch(Statement& statement, Run& run, const ParamValues& params) {
  SQLHSTMT handle = statement.Native.Get();
  if (!SQL_SUCCEEDED(run.Params.Bind(handle, statement.Markers, params))) {
    Raise(SQL_HANDLE_STMT, handle);
  }
  const SQLRETURN rc = SQLExecute(handle);
  if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) Raise(SQL_HANDLE_STMT, handle);
}

std::int64_t OdbcConnection::ExecuteSecret(std::string_view sql) {
  SQLHANDLE handle = SQL_NULL_HANDLE;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection_.Get(), &handle))) {
    Raise(SQL_HANDLE_DBC, connection_.Get());
  }
  Handle statement(SQL_HANDLE_STMT, handle);
  WideText text = ToWide(sql);
  const SQLRETURN rc = SQLExecDirectW(handle, text.data(), static_cast<SQLINTEGER>(text.size()));
  Wipe(text);
  if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) Raise(SQL_HANDLE_STMT, handle);
  return 0;
}

ResultSet OdbcConnection::Open(std::string_view sql, const ParamValues& params,
                               std::size_t maxRows) {
  CheckUsable();
  Statement& statement = Prepare(sql);
  SQLHSTMT handle = statement.Native.Get();
  Run run(handle);
  Launch(statement, run, params);
  return FetchResult(handle, maxRows, [&] { Raise(SQL_HANDLE_STMT, handle); });
}

std::int64_t OdbcConnection::Execute(std::string_view sql, const ParamValues& params) {
  CheckUsable();
  if (CarriesSecret(sql)) return ExecuteSecret(sql);
  Statement& statement = Prepare(sql);
  SQLHSTMT handle = statement.Native.Get();
  Run run(handle);
  Launch(statement, run, params);
  SQLSMALLINT columns = 0;
  if (SQL_SUCCEEDED(SQLNumResultCols(handle, &columns)) && columns > 0) return 0;
  SQLLEN changed = 0;
  if (!SQL_SUCCEEDED(SQLRowCount(handle, &changed))) return 0;
  return std::max<std::int64_t>(changed, 0);
}

}  // namespace r10::db::odbc
