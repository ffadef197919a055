// bench_statements SETTINGS LINE dd/mm/yyyy [RUNS]: the report's statements
// one at a time on a plant day, as a report run sends them, without the
// layout: the main rows, then per chamber opening the half carcasses, the
// totals, the batches and the legend, per chamber the legend preparation
// (the day's selection read, its two scratch keys cleared and rewritten),
// and at the end the reasons found. Prints each statement's time and rows
// (medians over RUNS passes, default 3), so a change to the embedded engine
// can be timed statement by statement.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <map>
#include <string>
#include <vector>

#include "Arguments.h"
#include "library/LibraryRuntime.h"
#include "platform/DelimitedText.h"
#include "platform/FormatSettings.h"
#include "report_ph/DataSets.h"
#include "report_ph/Filters.h"
#include "report_ph/RegistroPH.h"
#include "session/ServerRoutines.h"
#include "ui/headless/HeadlessBackend.h"

namespace {

using Clock = std::chrono::steady_clock;

// One statement's results: a time for each finished pass, but the rows and runs of the latest pass
// only.
struct Figure {
  std::vector<double> Seconds;
  long long Rows = 0;
  long long Runs = 0;
};

// Time adds to the current pass, EndPass moves those sums into the figures, and Print reads the
// figures alone, so a pass that was not ended does not show up.
class Timings {
 public:
  // The callable returns its row count. Calls under one name add up within a pass: two calls of
  // 0.01 s and 0.03 s become one entry of 0.04 s with 2 runs. If the callable throws, nothing is
  // recorded.
  template <class Fn>
  long long Time(const std::string& name, Fn&& fn) {
    const auto start = Clock::now();
    const long long rows = fn();
    pass_[name].first += std::chrono::duration<double>(Clock::now() - start).count();
    pass_[name].second += rows;
    ++runs_[name];
    return rows;
  }
  void EndPass() {
    for (const auto& [name, figure] : pass_) {
      figures_[name].Seconds.push_back(figure.first);
      // Overwritten, not added, so the table shows the work of one pass whatever the number of
      // passes.
      figures_[name].Rows = figure.second;
      figures_[name].Runs = runs_[name];
    }
    pass_.clear();
    runs_.clear();
  }
  void Print() const {
    double total = 0;
    std::printf("%-34s %8s %10s %10s\n", "statement", "runs", "rows", "seconds");
    // The map is ordered by name, so the table is alphabetical, not in the order the statements
    // ran.
    for (const auto& [name, figure] : figures_) {
      std::vector<double> sorted = figure.Seconds;
      std::sort(sorted.begin(), sorted.end());
      // With 3 passes this is the middle time; with 4 it is the larger of the two middle ones. The
      // list is never empty, as EndPass adds a time whenever it creates a figure.
      const double median = sorted[sorted.size() / 2];
      // The last line is the sum of the medians, which need not equal the time of any single pass.
      total += median;
      std::printf("%-34s %8lld %10lld %10.4f\n", name.c_str(), figure.Runs, figure.Rows, median);
    }
    std::printf("%-34s %8s %10s %10.4f\n", "all", "", "", total);
  }

 private:
  // Seconds first, then rows, both summed over the current pass.
  std::map<std::string, std::pair<double, long long>> pass_;
  std::map<std::string, long long> runs_;
  std::map<std::string, Figure> figures_;
};

long long Rows(r10::db::DataSet& dataSet) {
  return static_cast<long long>(dataSet.RecordCount());
}

}  // namespace

int main(int argc, char** argv) {
  using namespace r10;
  if (argc < 4) {
    std::fprintf(stderr, "usage: bench_statements SETTINGS LINE dd/mm/yyyy [RUNS]\n");
    return 2;
  }
  try {
    // At least one pass, even when the argument is 0 or not a number.
    const int passes = argc > 4 ? std::max(1, std::atoi(argv[4])) : 3;
    platform::FormatSettings& settings = platform::LibraryFormatSettings();
    ui::HeadlessBackend backend;
    ui::Application application(backend, backend.HeadlessServices());
    library::LibraryRuntime runtime(settings, application);
    runtime.Attach();
    const std::string text = tool::ReadSettingsFile(argv[1], library::kSettingsTextLimit);
    runtime.DBSyncXE(text.c_str());
    db::Connection& connection = runtime.Global_Library->DBXConnection;

    report_ph::TEscolhasRelatorio escolhas;
    escolhas.IdLinhaProducao = tool::Number("LINE", argv[2]);
    escolhas.DataAbate = tool::SlaughterDate(argv[3]);
    const report_ph::TFiltrosRelatorio filtros;  // no list chosen
    report_ph::TDadosRelatorio dados(connection);
    Timings timings;
    for (int pass = 0; pass < passes; ++pass) {
      // Each pass is a run of its own. The connection may treat writes differently inside a run
      // than outside, so moving this changes what the legend figures measure.
      connection.BeginSnapshot();
      timings.Time("main rows", [&] {
        dados.AbreRelatorio(escolhas, filtros);
        return Rows(dados.cds_Relatorio);
      });
      // The cursor must stay on the current opening throughout the body, since perOpening reads
      // its keys from there.
      for (dados.cds_Relatorio.First(); !dados.cds_Relatorio.Eof(); dados.cds_Relatorio.Next()) {
        timings.Time("batches", [&] {
          dados.AbreLotes(escolhas, filtros);
          return Rows(dados.cds_lotes);
        });
        // Binds the five parameters that the half carcasses and the totals have in common. It is
        // called inside the timed work, so binding is part of both figures.
        const auto perOpening = [&](db::Query& query) {
          query.ParamByName("ID_HISTORICO_ABERTURA_CAMARA")
              .SetAsFloat(
                  dados.cds_Relatorio.FieldByName("ID_HISTORICO_ABERTURA_CAMARA").AsFloat());
          query.ParamByName("ID_CAMARA")
              .SetAsFloat(dados.cds_Relatorio.FieldByName("ID_CAMARA").AsFloat());
          query.ParamByName("SITUACAO").SetAsInteger(escolhas.Situacao);
          query.ParamByName("FILTRARPROCEDENCIA").SetAsInteger(filtros.filtrarProcedencia);
          query.ParamByName("FILTRARLOTE").SetAsInteger(filtros.filtrarLote);
        };
        timings.Time("half carcasses", [&] {
          // Closed first, then bound, then opened: the new parameters take effect only when the
          // statement runs again.
          dados.cds_RelatorioItem.Close();
          perOpening(dados.Q_RelatorioItem);
          dados.cds_RelatorioItem.Open();
          return Rows(dados.cds_RelatorioItem);
        });
        timings.Time("totals", [&] {
          dados.CDS_Total.Close();
          perOpening(dados.Q_Total);
          dados.CDS_Total.Open();
          return Rows(dados.CDS_Total);
        });
        // The legend preparation in its three parts.
        timings.Time("legend keys cleared", [&] {
          // Clearing comes before writing, so that the rows of the previous opening are not
          // counted again in this legend.
          session::LimpaClausulaIn(connection, report_ph::kChaveLegendaProcedencia);
          session::LimpaClausulaIn(connection, report_ph::kChaveLegendaAnomalia);
          // Timings needs a row count; clearing reports none, so its rows column shows 0.
          return 0LL;
        });
        db::Query& selection = dados.Q_Anomalias;
        timings.Time("day's selection", [&] {
          selection.Close();
          // Bound by line, day and filters, with nothing taken from the current opening.
          selection.ParamByName("ID_LINHA_PRODUCAO").SetAsFloat(escolhas.IdLinhaProducao);
          selection.ParamByName("DATA_ABATE").SetAsDate(escolhas.DataAbate);
          selection.ParamByName("SITUACAO").SetAsInteger(escolhas.Situacao);
          selection.ParamByName("FILTRARPROCEDENCIA").SetAsInteger(filtros.filtrarProcedencia);
          selection.ParamByName("FILTRARLOTE").SetAsInteger(filtros.filtrarLote);
          selection.ParamByName("FILTRARCAMARA").SetAsInteger(filtros.filtrarCamara);
          selection.Open();
          return static_cast<long long>(selection.RecordCount());
        });
        timings.Time("legend keys written", [&] {
          long long rows = 0;
          // Looked up once before the loop; both fields then give the values of whichever row the
          // cursor is on.
          const db::Field& sigla = selection.FieldByName("SIGLA");
          const db::Field& anomalias = selection.FieldByName("ANOMALIAS");
          for (selection.First(); !selection.Eof(); selection.Next()) {
            // Every selected row writes one entry of quantity 1 for its origin and one more for
            // each anomaly code: a row with two codes writes three, a row with a null list just
            // one.
            dados.InsereClausulaQtde(report_ph::kChaveLegendaProcedencia, sigla.AsString(), 1);
            ++rows;
            if (anomalias.IsNull()) continue;
            for (const std::string& code : platform::SplitDelimitedText(anomalias.AsString())) {
              dados.InsereClausulaQtde(report_ph::kChaveLegendaAnomalia, code, 1);
              ++rows;
            }
          }
          return rows;
        });
        timings.Time("legend", [&] {
          // No totals added up here: the legend of the current opening.
          dados.AbreLegenda();
          return Rows(dados.CDS_Legenda);
        });
      }
      // Outside the loop, so it runs once per pass, like the main rows, while the others run once
      // per opening.
      timings.Time("reasons found", [&] {
        dados.AbreLegendaAnomalias();
        return Rows(dados.cdsLegendaAnomalias);
      });
      // Ending the run is not inside any timed call, so work done here appears in no figure.
      connection.EndSnapshot();
      timings.EndPass();
    }
    // Reached only when every pass succeeded; an exception skips the table altogether.
    timings.Print();
    runtime.LibExit();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_statements: %s\n", error.what());
    return 1;
  }
  return 0;
}
