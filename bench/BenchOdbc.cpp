// bench_odbc DSN USER TABLE: opens "SELECT * FROM TABLE" through the ODBC
// driver once and prints the rows, the columns and the seconds the open
// took (execute, block fetch, conversion into the layer's values). The
// password comes from R10_BENCH_PASSWORD. bench_odbc.sh runs it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "db/Connection.h"
#include "db/Query.h"
#include "db/odbc/OdbcDriver.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: bench_odbc DSN USER TABLE (password in R10_BENCH_PASSWORD)\n");
    return 2;
  }
  try {
    using namespace r10::db;
    odbc::OdbcSettings settings;
    settings.ConnectionString = std::string("DSN=") + argv[1];
    Connection connection("Bench");
    connection.SetDriver(std::make_shared<odbc::OdbcDriver>(settings));
    connection.SetUserName(argv[2]);
    const char* password = std::getenv("R10_BENCH_PASSWORD");
    connection.SetPassword(password ? password : "");
    connection.SetMapRules(DecimalsToNativeMapRules());
    connection.Open();
    Query query(connection);
    query.SetSQL({std::string("SELECT * FROM ") + argv[3]});
    const auto started = std::chrono::steady_clock::now();
    query.Open();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    std::printf("rows=%zu columns=%zu open_seconds=%.4f\n", query.RecordCount(), query.FieldCount(),
                took.count());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_odbc: %s\n", e.what());
    return 1;
  }
}
