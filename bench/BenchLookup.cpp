// The search dialogs over 100,000 rows, as a user meets them: the dialog
// opened on a large result, and one "Contendo" search in it. Headless, so
// what is measured is the statement, the rows and the dialog's own work.
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

#include "db/Connection.h"
#include "db/PlantFixture.h"
#include "lookup/PesquisaGlobal7.h"
#include "lookup/PesquisaGlobal7Report.h"
#include "ui/Application.h"
#include "ui/headless/HeadlessBackend.h"

namespace {

using namespace r10;

constexpr int kRows = 100000;

struct Rows {
  Rows() : connection("Bench") {
    connection.SetDriver(db::testing::MakePlantDriver());
    connection.SetDatabase(":memory:");
    connection.SetUserName("bench");
    connection.Open();
    auto& native = static_cast<db::sqlite::SqliteConnection&>(connection.Handle());
    db::testing::CreatePlantSchema(native);
    native.ExecuteNative(
        "INSERT INTO \"KARVO.CLAUSULA_IN\" (CHAVE, NUMERO, CARACTER) "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(kRows) +
        ") SELECT 90, i, 'LOTE ' || i || ' - FAZENDA ' || substr('ABCDEFGHIJKLMNOP', 1 + i % 13, "
        "4) FROM n");
  }
  // The engine keeps prepared statements and results the stored tables
  // still hold; forgetting them makes the next run a first one.
  void Forget() {
    static_cast<db::sqlite::SqliteConnection&>(connection.Handle()).ForgetStatements();
  }
  db::Connection connection;
};

Rows& SharedRows() {
  static Rows rows;
  return rows;
}

const std::string kSql =
    "SELECT NUMERO CODIGO, CARACTER NOME FROM KARVO.CLAUSULA_IN WHERE CHAVE = 90 ORDER BY NUMERO";
const std::string kMultiSql =
    "SELECT 0 SEL, NUMERO CODIGO, CARACTER NOME, MOD(NUMERO, 2) ATIVO FROM KARVO.CLAUSULA_IN "
    "WHERE CHAVE = 90 ORDER BY NUMERO";

struct Dialogs {
  ui::HeadlessBackend backend;
  ui::Application app{backend, backend.HeadlessServices()};
};

// Each runs cold (argument 1: nothing prepared or kept from an earlier run)
// and warm (0: the same statement again, as the next use of the dialog).

// Opening the single-choice dialog: the statement runs, the grid and the
// field list are filled, the dialog shows and the user cancels.
void OpenSingleChoice(benchmark::State& state) {
  Rows& rows = SharedRows();
  Dialogs ui;
  auto& dialog = ui.app.CreateForm<lookup::TF_PesquisaGlobal7>(rows.connection);
  int shown = 0;
  for (auto _ : state) {
    if (state.range(0) != 0) rows.Forget();
    ui.backend.AnswerNextModal([&](ui::Form&) { shown = dialog.DataSource1.RecordCount(); });
    benchmark::DoNotOptimize(dialog.Open(kSql, 1, 2, 3, lookup::pgWordSearch, ""));
  }
  state.counters["rows"] = shown;
}
BENCHMARK(OpenSingleChoice)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// One "Contendo" search in the open dialog, as Enter in the search text
// starts it; several rows leave the dialog open.
void SearchContendo(benchmark::State& state) {
  Rows& rows = SharedRows();
  Dialogs ui;
  auto& dialog = ui.app.CreateForm<lookup::TF_PesquisaGlobal7>(rows.connection);
  int found = 0;
  ui.backend.AnswerNextModal([&](ui::Form&) {
    dialog.Word_Search->SetText("fazenda bcd");
    for (auto _ : state) {
      if (state.range(0) != 0) rows.Forget();
      ui.app.Dispatch([&] { dialog.B_Localiza->Click(); });
      found = dialog.DataSource1.RecordCount();
    }
  });
  dialog.Open(kSql, 1, 2, 3, lookup::pgWordSearch, "");
  state.counters["rows"] = found;
}
BENCHMARK(SearchContendo)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Opening the multi-choice dialog: the statement and its first search
// (active rows whose name is not empty), then the user cancels.
void OpenMultiChoice(benchmark::State& state) {
  Rows& rows = SharedRows();
  Dialogs ui;
  auto& dialog = ui.app.CreateForm<lookup::TF_PesquisaGlobal7Report>(rows.connection);
  int shown = 0;
  for (auto _ : state) {
    if (state.range(0) != 0) rows.Forget();
    dialog.parametrosPesquisa.Sql = kMultiSql;
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    ui.backend.AnswerNextModal([&](ui::Form&) { shown = dialog.DataSource1.RecordCount(); });
    benchmark::DoNotOptimize(dialog.Open());
  }
  state.counters["rows"] = shown;
}
BENCHMARK(OpenMultiChoice)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
