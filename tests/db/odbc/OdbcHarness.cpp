#include "OdbcHarness.h"

#include <cstdlib>
#include <fstream>
#include <map>

#include "platform/Error.h"

#ifndef _WIN32
#include <dlfcn.h>
#endif

namespace r10::db::odbc::testing {
namespace {

std::map<std::string, std::string> ReadStateFile() {
  std::map<std::string, std::string> values;
  std::ifstream in(std::string(R10_PG_STATE_HERE) + "/server.env");
  std::string line;
  while (std::getline(in, line)) {
    const auto equals = line.find('=');
    if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return values;
}

}  // namespace

const ServerState& PostgresServer() {
  static const ServerState state = [] {
    auto values = ReadStateFile();
    if (values["R10_PG_PORT"].empty()) {
      throw Error(
          "No PostgreSQL server for the ODBC tests: ctest starts it (fixture "
          "odbc_postgres), or run: " R10_PG_SCRIPT " start " R10_PG_STATE);
    }
    return ServerState{values["R10_PG_PORT"], values["R10_PG_ADMIN_PASSWORD"],
                       values["R10_PG_APP_PASSWORD"]};
  }();
  return state;
}

void ConfigureOdbc() {
#ifndef _WIN32
  static const bool done = [] {
    // unixODBC's ini library, which SQLite's driver opens and closes on
    // every connect, stays loaded as well (see postgres-server).
    dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_GLOBAL);
    const std::string state = R10_PG_STATE;
    setenv("ODBCSYSINI", state.c_str(), 1);
    setenv("ODBCINI", (state + "/odbc.ini").c_str(), 1);
    return true;
  }();
  (void)done;
#endif
  // Under Wine the host's unixODBC reads the environment that the test
  // process started with: CTest sets it.
}

void ServerScript(const std::string& action) {
#ifdef _WIN32
  // Wine starts a Unix program given by its path, but neither waits for it
  // nor hands it a pipe: nothing here could tell when the script is done.
  throw Error("postgres-server " + action + ": not from a Windows process");
#else
  const std::string command =
      std::string(R10_PG_SCRIPT) + " " + action + " " + R10_PG_STATE + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) throw Error("postgres-server " + action + " failed");
#endif
}

Harness::Harness(Backend backend) : backend_(backend) {
  // The server's start also writes the ODBC configuration of both drivers.
  PostgresServer();
  ConfigureOdbc();
  dsn_ = IsPostgres() ? "r10plant" : "r10lite";
}

Harness::~Harness() {
  if (!main_) return;
  for (const std::string& table : tables_) {
    try {
      Run(*main_, "DROP TABLE " + table);
    } catch (const std::exception&) {
      // A case that stopped the server leaves its table to the next run.
    }
  }
}

std::unique_ptr<Connection> Harness::ConnectAs(const std::string& user, const std::string& password,
                                               bool windows1252, OdbcSettings settings) {
  settings.ConnectionString = "DSN=" + (windows1252 ? std::string("r10plant1252") : dsn_);
  auto connection = std::make_unique<Connection>("OdbcTest");
  connection->SetDriver(std::make_shared<OdbcDriver>(std::move(settings)));
  connection->SetDatabase("PLANTA");
  connection->SetUserName(user);
  connection->SetPassword(password);
  connection->SetMapRules(DecimalsToNativeMapRules());
  return connection;
}

std::unique_ptr<Connection> Harness::Connect(bool windows1252, OdbcSettings settings) {
  if (!IsPostgres()) return ConnectAs("", "", false, std::move(settings));
  return ConnectAs("r10app", PostgresServer().AppPassword, windows1252, std::move(settings));
}

std::unique_ptr<Connection> Harness::ConnectAdmin() {
  return ConnectAs("r10admin", PostgresServer().AdminPassword);
}

Connection& Harness::Main() {
  if (!main_) main_ = Connect();
  return *main_;
}

std::string Harness::Series(int count) const {
  if (IsPostgres()) return "SELECT i FROM generate_series(1, " + std::to_string(count) + ") i";
  return "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < " +
         std::to_string(count) + ") SELECT i FROM s";
}

std::string Harness::Table(const std::string& name, const std::string& columns) {
  Run(Main(), "DROP TABLE IF EXISTS " + name);
  Run(Main(), "CREATE TABLE " + name + " (" + columns + ")");
  tables_.push_back(name);
  return name;
}

void Run(Connection& connection, const std::string& sql, const ParamValues& params) {
  Query query(connection);
  query.SetSQL({sql});
  for (const ParamValue& p : params)
    query.ParamByName(p.Name).SetValue(p.Value);
  query.ExecSQL();
}

}  // namespace r10::db::odbc::testing
