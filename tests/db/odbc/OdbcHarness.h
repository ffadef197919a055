// Two real ODBC drivers for the driver's tests, configured in files of the
// test's own (ODBCSYSINI, ODBCINI), nothing installed system-wide: SQLite's
// driver on a file of the test, and PostgreSQL's on the server that
// postgres-server started for the run (its port and logins in
// STATE/server.env, the ODBC files beside it). Under Wine the same calls
// reach the host's unixODBC through Wine's odbc32.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/Connection.h"
#include "db/Query.h"
#include "db/odbc/OdbcDriver.h"

namespace r10::db::odbc::testing {

enum class Backend { SQLite, PostgreSQL };

struct ServerState {
  std::string Port;
  std::string AdminPassword;
  std::string AppPassword;
};

// The server's state; raises when the server of the run is not there.
const ServerState& PostgresServer();
// Points unixODBC at the run's ODBC files, once per process.
void ConfigureOdbc();
// Runs postgres-server with `action` (ensure: running again after it
// stopped). Not from a Windows process.
void ServerScript(const std::string& action);

class Harness {
 public:
  explicit Harness(Backend backend);
  ~Harness();

  Backend Which() const { return backend_; }
  bool IsPostgres() const { return backend_ == Backend::PostgreSQL; }

  // A connection to the backend's database (for PostgreSQL the UTF-8 one,
  // or the Windows-1252 one), logged in as the tests' user.
  std::unique_ptr<Connection> Connect(bool windows1252 = false, OdbcSettings settings = {});
  // The same with any login.
  std::unique_ptr<Connection> ConnectAs(const std::string& user, const std::string& password,
                                        bool windows1252 = false, OdbcSettings settings = {});
  // The server's superuser (PostgreSQL only).
  std::unique_ptr<Connection> ConnectAdmin();

  // The backend's word for a column type: "blob", "timestamp".
  std::string BlobType() const { return IsPostgres() ? "bytea" : "blob"; }
  // A statement's text with one row per number from 1 to `count` as "i".
  std::string Series(int count) const;

  // A table of the case's own, dropped first if a run left it.
  std::string Table(const std::string& name, const std::string& columns);

  Connection& Main();

 private:
  Backend backend_;
  std::string dsn_;
  std::unique_ptr<Connection> main_;
  std::vector<std::string> tables_;
};

void Run(Connection& connection, const std::string& sql, const ParamValues& params = {});

}  // namespace r10::db::odbc::testing
