#include "OdbcHarness.h"

#include <dlfcn.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/Error.h"
#include "support/TempFolder.h"

namespace r10::db::odbc::testing {
namespace {

std::map<std::string, std::string> ReadStateFile() {
  std::map<std::string, std::string> values;
  std::ifstream in(std::string(R10_PG_STATE) + "/server.env");
  std::string line;
  while (std::getline(in, line)) {
    const auto equals = line.find('=');
    if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return values;
}

test::TempFolder& OdbcFolder() {
  static test::TempFolder folder;
  return folder;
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
  static const bool done = [] {
    const auto folder = OdbcFolder().Path();
    // The drivers, and unixODBC's ini library that SQLite's driver opens
    // and closes on every connect, stay loaded to the end: the leak checker
    // can then name the library whose memory is never freed (lsan.supp).
    dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_GLOBAL);
    std::ofstream(folder / "odbcinst.ini")
        << "[R10 SQLite]\nDriver=" R10_SQLITEODBC "\nDontDLClose=1\n\n"
        << "[R10 PostgreSQL]\nDriver=" R10_PSQLODBC "\nDontDLClose=1\n";
    std::ostringstream dsns;
    dsns << "[r10lite]\nDriver=R10 SQLite\nDatabase=" << (folder / "lite.db").string() << "\n\n";
    const std::string port = ReadStateFile()["R10_PG_PORT"];
    for (const char* database : {"r10plant", "r10plant1252"}) {
      // Rows come from a server cursor, a block at a time, as they would
      // from Oracle: a server that stops is met in the middle of a fetch.
      dsns << "[" << database << "]\nDriver=R10 PostgreSQL\nServername=127.0.0.1\nPort=" << port
           << "\nDatabase=" << database << "\nUseDeclareFetch=1\nFetch=1000\n\n";
    }
    std::ofstream(folder / "odbc.ini") << dsns.str();
    setenv("ODBCSYSINI", folder.string().c_str(), 1);
    setenv("ODBCINI", (folder / "odbc.ini").string().c_str(), 1);
    return true;
  }();
  (void)done;
}

void ServerScript(const std::string& action) {
  const std::string command =
      std::string(R10_PG_SCRIPT) + " " + action + " " + R10_PG_STATE + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) throw Error("postgres-server " + action + " failed");
}

Harness::Harness(Backend backend) : backend_(backend) {
  ConfigureOdbc();
  dsn_ = IsPostgres() ? "r10plant" : "r10lite";
  if (IsPostgres()) PostgresServer();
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
