// bench_odbc: the ODBC driver through the data-access layer, as a report
// uses it; bench_odbc.sh runs it against PostgreSQL, directly and through a
// latency relay. The password comes from R10_BENCH_PASSWORD.
//
//   bench_odbc fetch DSN USER TABLE
//     opens "SELECT * FROM TABLE" once.
//   bench_odbc write DSN USER TABLE one-by-one|batches|once-per-run CHAMBERS ROWS
//     writes a list of ROWS rows (the legend's keys 5 and 6, a code and a
//     quantity) into TABLE once per chamber, CHAMBERS times: every row a
//     statement of its own (outside a run), each chamber's rows as parameter
//     arrays (a run per chamber), or one run whose rewrites of the same rows
//     send nothing after the first.
//
// Prints the rows, the seconds of the work alone and the round trips it
// made.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "db/Connection.h"
#include "db/Query.h"
#include "db/odbc/OdbcDriver.h"

namespace {

using namespace r10::db;

constexpr const char* kUsage =
    "usage: bench_odbc fetch DSN USER TABLE\n"
    "       bench_odbc write DSN USER TABLE one-by-one|batches|once-per-run CHAMBERS ROWS\n"
    "       (the password in R10_BENCH_PASSWORD)\n";

void Connect(Connection& connection, const char* dsn, const char* user) {
  odbc::OdbcSettings settings;
  settings.ConnectionString = std::string("DSN=") + dsn;
  connection.SetDriver(std::make_shared<odbc::OdbcDriver>(settings));
  connection.SetUserName(user);
  const char* password = std::getenv("R10_BENCH_PASSWORD");
  connection.SetPassword(password ? password : "");
  connection.SetMapRules(DecimalsToNativeMapRules());
  connection.Open();
}

// One chamber's rewrite of the legend's lists, as the report makes it.
void WriteLists(Connection& connection, const std::string& table, long rows) {
  static const char* const kCodes[] = {"MI", "UE", "ARA", "CHN", "RUS", "E01", "E07", "E12"};
  for (const int key : {5, 6}) {
    Query clear(connection);
    clear.SetSQL({"DELETE FROM " + table + " WHERE CHAVE = :Chave"});
    clear.ParamByName("Chave").SetAsInteger(key);
    clear.ExecSQL();
  }
  Query insert(connection);
  insert.SetSQL({"INSERT INTO " + table + " ( CHAVE , CARACTER, NUMERO)",
                 "VALUES ( :CHAVE , :HABILITACAO, :QTDE )"});
  Param& key = insert.ParamByName("CHAVE");
  Param& text = insert.ParamByName("HABILITACAO");
  Param& quantity = insert.ParamByName("QTDE");
  for (long i = 0; i < rows; ++i) {
    // A destination per half carcass, now and then a reason code.
    const bool reason = i % 4 == 3;
    key.SetAsInteger(reason ? 6 : 5);
    text.SetAsString(kCodes[(reason ? 5 : 0) + i % (reason ? 3 : 5)]);
    quantity.SetAsFloat(1);
    insert.ExecSQL(reason ? IfFails::Skip : IfFails::Raise);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view command = argc > 1 ? argv[1] : "";
  const bool fetch = command == "fetch" && argc == 5;
  const bool write = command == "write" && argc == 8;
  if (!fetch && !write) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    Connection connection("Bench");
    Connect(connection, argv[2], argv[3]);
    const std::string table = argv[4];
    const RoundTrips before = connection.GetStatistics().Trips;
    const auto started = std::chrono::steady_clock::now();
    std::size_t rows = 0;
    std::size_t columns = 0;
    if (fetch) {
      Query query(connection);
      query.SetSQL({"SELECT * FROM " + table});
      query.Open();
      rows = query.RecordCount();
      columns = query.FieldCount();
    } else {
      const std::string_view mode = argv[5];
      const long chambers = std::strtol(argv[6], nullptr, 10);
      const long perChamber = std::strtol(argv[7], nullptr, 10);
      if ((mode != "one-by-one" && mode != "batches" && mode != "once-per-run") || chambers < 1 ||
          perChamber < 1) {
        std::fputs(kUsage, stderr);
        return 2;
      }
      if (mode == "once-per-run") connection.BeginSnapshot();
      for (long chamber = 0; chamber < chambers; ++chamber) {
        if (mode == "batches") connection.BeginSnapshot();
        WriteLists(connection, table, perChamber);
        if (mode == "batches") connection.EndSnapshot();
      }
      if (mode == "once-per-run") connection.EndSnapshot();
      rows = static_cast<std::size_t>(chambers * perChamber);
      columns = 3;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    const RoundTrips trips = connection.GetStatistics().Trips - before;
    std::printf(
        "rows=%zu columns=%zu seconds=%.4f round_trips=%lld executions=%lld fetches=%lld "
        "commits=%lld\n",
        rows, columns, took.count(), static_cast<long long>(trips.Total()),
        static_cast<long long>(trips.Executions), static_cast<long long>(trips.Fetches),
        static_cast<long long>(trips.Commits));
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_odbc: %s\n", e.what());
    return 1;
  }
}
