// The report's data sets and the data work of its run: the production
// lines, the main rows (one per chamber opening), and the per-opening and
// per-run data sets the pages re-open while they are laid out.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "db/Connection.h"
#include "db/DataSet.h"
#include "db/Query.h"
#include "platform/DateTime.h"
#include "report_ph/ChamberRows.h"
#include "report_ph/Filters.h"

namespace r10::report_ph {

// What the user chose for a run.
struct TEscolhasRelatorio {
  double IdLinhaProducao = 0;         // the production line's key
  platform::TDateTime DataAbate = 0;  // the slaughter date
  std::int32_t Situacao = 2;          // 0 "Conforme", 1 "Não Conforme", 2 "Todas"
};

class TDadosRelatorio {
 public:
  explicit TDadosRelatorio(db::Connection& connection);
  TDadosRelatorio(const TDadosRelatorio&) = delete;
  TDadosRelatorio& operator=(const TDadosRelatorio&) = delete;

  // Closes and re-opens the main rows for the choices and prepared filters.
  void AbreRelatorio(const TEscolhasRelatorio& escolhas, const TFiltrosRelatorio& filtros);

  // Per main row: re-opens the half carcasses and the totals of the current
  // opening, and adds the totals to its chamber's (TotalCamara).
  void ppDetailBand1BeforePrint(const TEscolhasRelatorio& escolhas,
                                const TFiltrosRelatorio& filtros);
  // Per chamber group header: re-opens the opening's batches.
  void AbreLotes(const TEscolhasRelatorio& escolhas, const TFiltrosRelatorio& filtros);
  // Rewrites scratch keys 5 (destinations) and 6 (reason codes) from the
  // whole run's selection.
  void PreparaLegendas(const TEscolhasRelatorio& escolhas, const TFiltrosRelatorio& filtros);
  // Re-opens the pH legend for each opening of the current chamber laid out
  // so far, gathering them in LegendaCamara.
  void AbreLegenda();
  // Re-opens the reasons found; whether there is any.
  bool AbreLegendaAnomalias();

  // One scratch row with a quantity; a row the server refuses raises, or is
  // left out with IfFails::Skip.
  void InsereClausulaQtde(std::int32_t chave, const std::string& texto, double quantidade,
                          db::IfFails seFalhar = db::IfFails::Raise);

  db::Query Q_LinhaProducao;
  db::DataSet cds_LinhaProducao{Q_LinhaProducao};
  db::Query Q_Relatorio;
  db::DataSet cds_Relatorio{Q_Relatorio};
  db::Query Q_RelatorioItem;
  db::DataSet cds_RelatorioItem{Q_RelatorioItem};
  db::Query Q_Total;
  db::DataSet CDS_Total{Q_Total};
  db::Query Q_Lotes;
  db::DataSet cds_lotes{Q_Lotes};
  db::Query Q_Legenda;
  db::DataSet CDS_Legenda{Q_Legenda};
  db::Query qLegendaAnomalias;
  db::DataSet cdsLegendaAnomalias{qLegendaAnomalias};
  db::Query Q_Anomalias;
  // What the chamber's totals and legend print: CDS_Total and CDS_Legenda
  // over every opening of the chamber (the legend's rows once each, a block
  // per maturation state, each after the first under its own heading row).
  ChamberRows TotalCamara;
  ChamberRows LegendaCamara;

 private:
  void SetPerOpening(db::Query& query, const TEscolhasRelatorio& escolhas,
                     const TFiltrosRelatorio& filtros);
  void SetAnomalias(const TEscolhasRelatorio& escolhas, const TFiltrosRelatorio& filtros);
  void Reopen(db::DataSet& dataSet);

  db::Connection& connection_;
  db::Query insereQtde_;
  db::Param* insereChave_ = nullptr;
  db::Param* insereHabilitacao_ = nullptr;
  db::Param* insereQuantidade_ = nullptr;
  // The chamber whose openings TotalCamara holds, and those openings.
  double camaraSomada_ = 0;
  std::vector<double> aberturasSomadas_;
};

}  // namespace r10::report_ph
