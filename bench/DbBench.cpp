// Translate + prepare + open of each report statement on a plant day of
// 6,000 half carcasses, cold (the statement cache emptied before each run)
// and warm (the prepared statement reused, as every re-open after the first).
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <string>

#include "db/Connection.h"
#include "db/PlantFixture.h"
#include "db/Query.h"
#include "db/ReportStatements.h"
#include "platform/Text.h"

namespace {

using namespace r10::db;

// Opens an in-memory database, creates the schema before filling it, then runs the session
// settings and one scratch insert. The driver is declared before the connection, so it is
// destroyed after it.
struct Plant {
  Plant() : connection("Bench") {
    driver = testing::MakePlantDriver();
    connection.SetDriver(driver);
    connection.SetDatabase(":memory:");
    connection.SetUserName("bench");
    connection.SetMapRules(DecimalsToNativeMapRules());
    connection.Open();
    testing::CreatePlantSchema(Native());
    testing::FillPlantDay(Native(), 6000);
    Query q(connection);
    q.SetSQL(testing::kSetNlsParameters);
    q.ExecSQL();
    q.SetSQL(testing::kSetEmpresa);
    q.ParamByName("empresa").SetAsFloat(12);
    q.ExecSQL();
    q.SetSQL(testing::kInsereClausulaQtde);
    q.ParamByName("CHAVE").SetAsInteger(5);
    q.ParamByName("HABILITACAO").SetAsString("MI");
    q.ParamByName("QTDE").SetAsFloat(1);
    q.ExecSQL();
  }
  sqlite::SqliteConnection& Native() {
    // The unchecked cast holds because the constructor installs the SQLite driver.
    return static_cast<sqlite::SqliteConnection&>(connection.Handle());
  }
  std::shared_ptr<sqlite::SqliteDriver> driver;
  Connection connection;
};

Plant& SharedPlant() {
  // Built on first use, not at registration, then shared by every benchmark. Callers fetch it
  // before their timed loop, so filling 6,000 half carcasses is not measured.
  static Plant plant;
  return plant;
}

// Binds whatever parameters a statement has by name, ignoring case, so one routine serves all of
// them. Names without a rule get 1.
void SetParams(Query& q) {
  for (std::size_t i = 0; i < q.GetParams().Count(); ++i) {
    Param& p = q.GetParams()[i];
    const std::string name = r10::platform::UpperCase(p.Name());
    if (name == "DATA_ABATE") {
      p.SetAsDate(r10::platform::EncodeDateTime({2024, 10, 7}));
    } else if (name == "SITUACAO") {
      p.SetAsInteger(2);
    } else if (name.rfind("FILTRAR", 0) == 0) {
      p.SetAsSmallInt(0);
    } else {
      p.SetAsFloat(1);
    }
  }
}

// The query and its parameters are prepared once, outside the timing. Each iteration measures the
// close, the open and the record count, plus emptying the cache when cold.
void Run(benchmark::State& state, const std::vector<std::string>& lines, bool cold) {
  Plant& plant = SharedPlant();
  Query q(plant.connection);
  q.SetSQL(lines);
  SetParams(q);
  std::size_t rows = 0;
  for (auto _ : state) {
    if (cold) plant.Native().ForgetStatements();
    // Without closing first, later iterations would find the query already open.
    q.Close();
    q.Open();
    rows = q.RecordCount();
  }
  state.counters["rows"] = static_cast<double>(rows);
}

const struct {
  const char* Name;
  // A pointer, followed only when a benchmark runs, so this table does not depend on the statement
  // vectors being initialised before it.
  const std::vector<std::string>* Lines;
} kStatements[] = {
    {"QLinhaProducao", &testing::kQLinhaProducao},
    {"QRelatorio", &testing::kQRelatorio},
    {"QRelatorioItem", &testing::kQRelatorioItem},
    {"QTotal", &testing::kQTotal},
    {"QLotes", &testing::kQLotes},
    {"QLegenda", &testing::kQLegenda},
    {"QAnomalias", &testing::kQAnomalias},
    {"QLegendaAnomalias", &testing::kQLegendaAnomalias},
    {"DataHoraServidor", &testing::kDataHoraServidor},
};

// Initialising this constant is what registers the benchmarks, before main starts. The lambdas
// copy the pointer because they run long after the loop has ended.
const bool kRegistered = [] {
  for (const auto& s : kStatements) {
    const auto* lines = s.Lines;
    benchmark::RegisterBenchmark((std::string("Cold/") + s.Name).c_str(),
                                 [lines](benchmark::State& st) { Run(st, *lines, true); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("Warm/") + s.Name).c_str(),
                                 [lines](benchmark::State& st) { Run(st, *lines, false); })
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

void TranslateOnly(benchmark::State& state) {
  Plant& plant = SharedPlant();
  const std::string text = testing::JoinLines(testing::kQRelatorioItem);
  for (auto _ : state) {
    // Emptied in every iteration, so that a cached translation cannot stand in for the work being
    // timed.
    plant.Native().ForgetStatements();
    benchmark::DoNotOptimize(plant.Native().TranslatedText(text));
  }
}
BENCHMARK(TranslateOnly)->Unit(benchmark::kMicrosecond);

// The legend preparation's write pattern: the scratch keys emptied, then
// one single-row insert per half carcass, through the same query object.
void ScratchInserts(benchmark::State& state) {
  Plant& plant = SharedPlant();
  Query clear(plant.connection);
  clear.SetSQL(testing::kLimpaClausulaIn);
  Query insert(plant.connection);
  insert.SetSQL(testing::kInsereClausulaQtde);
  const auto rows = static_cast<int>(state.range(0));
  // Setting TXN to anything, even an empty value, wraps each iteration's delete and inserts in a
  // single transaction, to compare with separate statements.
  const bool txn = std::getenv("TXN") != nullptr;
  for (auto _ : state) {
    if (txn) plant.Native().ExecuteNative("BEGIN");
    clear.ParamByName("CHAVE").SetAsInteger(5);
    clear.ExecSQL();
    for (int i = 0; i < rows; ++i) {
      insert.ParamByName("CHAVE").SetAsInteger(5);
      // Every third row is MI: of 7,000 rows, 2,334 are MI and 4,666 UE.
      insert.ParamByName("HABILITACAO").SetAsString(i % 3 == 0 ? "MI" : "UE");
      insert.ParamByName("QTDE").SetAsFloat(1);
      insert.ExecSQL();
    }
    if (txn) plant.Native().ExecuteNative("COMMIT");
  }
  // The rate multiplies the rows by the iterations and divides by the time, which includes the
  // clearing: 7,000 rows in 0.1 s show as 70,000.
  state.counters["inserts/s"] =
      benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(ScratchInserts)->Arg(7000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
