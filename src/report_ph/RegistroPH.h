// The pH register as the parameter form runs it: the data sets, the
// document, and the handlers that fill the document in while its pages are
// laid out. The form (or the command-line host) gives the user's choices and
// takes the pages.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/Connection.h"
#include "report/Generator.h"
#include "report_ph/DataSetPipeline.h"
#include "report_ph/DataSets.h"
#include "report_ph/Filters.h"
#include "report_ph/Layout.h"

namespace r10::report_ph {

inline constexpr const char* kTituloRelatorio = "R10 - Registro de pH em Meias Carcaças";

// What a run takes from the parameter form: the choices and the memo lines.
struct TParametrosRelatorio {
  TEscolhasRelatorio Escolhas;
  std::vector<std::string> Camaras;
  std::vector<std::string> Lotes;
  std::vector<std::string> Destinos;
};

class TRegistroPH {
 public:
  explicit TRegistroPH(db::Connection& connection);
  TRegistroPH(const TRegistroPH&) = delete;
  TRegistroPH& operator=(const TRegistroPH&) = delete;

  // Whether the chosen line's company wants the emission date printed.
  void LeDataEmissao(double codigoEmpresa);

  // The run's preparation: the filters (chambers, batches, destinations, in
  // that order), then the main rows. A bad list line raises before any
  // report query opens. From the main rows to the last statement of the
  // layout the run reads one snapshot of the plant's stored tables.
  void Prepara(const TParametrosRelatorio& parametros);
  // The main rows alone, for filters already prepared (the parameter form
  // prepares them itself).
  void AbreRelatorio(const TEscolhasRelatorio& escolhas);
  // Ends the run's view of the plant when its pages will not all be made
  // (a preview closed early).
  void FinalizaLeitura();

  // Lays the prepared report out, page by page.
  std::unique_ptr<report::Generator> Gera(const report::GenerateOptions& options);
  // The report itself, for a viewer that lays it out on its own.
  report::Report& ppRelatorio() { return layout_.ppRelatorio; }

  TDadosRelatorio Dados;
  TFiltrosRelatorio Filtros;
  bool ImprimiDataEmissao = false;
  // Half carcasses of the openings laid out so far.
  std::size_t MeiasCarcacas = 0;

 private:
  void ppRelatorioBeforePrint();
  void ppHeaderBand1BeforePrint();
  void ppGroupHeaderBand1BeforePrint();
  void ppDetailBand1BeforePrint();
  void ppDetailBand5BeforePrint();
  void ppSummaryBand2BeforePrint();
  void ppSummaryBand1BeforePrint();

  db::Connection& connection_;
  TEscolhasRelatorio escolhas_;
  DataSetPipeline ppBDEPipeline1_{Dados.cds_Relatorio};
  DataSetPipeline ppBDEPipeline2_{Dados.cds_RelatorioItem};
  // The totals and the legend print what the chamber's openings gathered.
  DataSetPipeline ppBDEPipeline3_{Dados.TotalCamara, [this] { Dados.TotalCamara.Clear(); }};
  DataSetPipeline ppBDEPipeline4_{Dados.LegendaCamara, [this] { Dados.LegendaCamara.Clear(); }};
  DataSetPipeline ppBDEPipeline5_{Dados.cds_lotes};
  DataSetPipeline ppBDEPipeline6_{Dados.cdsLegendaAnomalias};
  TLayoutRelatorio layout_;
};

}  // namespace r10::report_ph
