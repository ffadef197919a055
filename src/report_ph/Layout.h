// The pH register document ("Registro de pH em Meias Carcaças"), built in
// code on the banded report engine: landscape A4, one group per chamber,
// the measurement rows, the totals by status with the pH legend, and the
// disqualification reasons at the end.
//
// The caller owns the six pipelines and the data behind them and attaches
// the print-time handlers to the bands exposed here (every Band has a public
// BeforePrint; the report's own is ppRelatorio.BeforePrint). Everything is
// named as in the form the report comes from, so handlers read like the
// original event code.
#pragma once

#include <string_view>

#include "report/Report.h"

namespace r10::report_ph {

// The data behind the report, one pipeline per data set:
//   ppBDEPipeline1  cds_Relatorio        (chamber openings: the report's records)
//   ppBDEPipeline2  cds_RelatorioItem    (measurement rows of one opening)
//   ppBDEPipeline3  CDS_Total            (half carcasses by status)
//   ppBDEPipeline4  CDS_Legenda          (pH ranges of the destinations)
//                   (the register feeds these two with every opening of the
//                   chamber gathered: TDadosRelatorio::TotalCamara, LegendaCamara)
//   ppBDEPipeline5  cds_lotes            (batch numbers of the chamber)
//   ppBDEPipeline6  cdsLegendaAnomalias  (disqualification reasons)
struct TPipelinesRelatorio {
  report::Pipeline& ppBDEPipeline1;
  report::Pipeline& ppBDEPipeline2;
  report::Pipeline& ppBDEPipeline3;
  report::Pipeline& ppBDEPipeline4;
  report::Pipeline& ppBDEPipeline5;
  report::Pipeline& ppBDEPipeline6;
};

class TLayoutRelatorio {
 public:
  explicit TLayoutRelatorio(const TPipelinesRelatorio& pipelines);
  TLayoutRelatorio(const TLayoutRelatorio&) = delete;
  TLayoutRelatorio& operator=(const TLayoutRelatorio&) = delete;

  // Any element of the document by its name (sub-reports' bands included);
  // null when there is none.
  report::Element* FindElement(std::string_view name);

  report::Report ppRelatorio;

  // Bands of the report, in print order.
  report::Band* ppHeaderBand1 = nullptr;
  report::Group* ppGroup1 = nullptr;
  report::Band* ppGroupHeaderBand1 = nullptr;
  report::Band* ppDetailBand1 = nullptr;
  report::Band* ppGroupFooterBand1 = nullptr;
  report::Band* ppSummaryBand1 = nullptr;
  report::Band* ppFooterBand1 = nullptr;

  // Sub-reports, their child reports and bands.
  report::SubReport* ppSubReport1 = nullptr;  // totals by status (group footer)
  report::SubReport* ppSubReport2 = nullptr;  // batch list (group header)
  report::SubReport* ppSubReport3 = nullptr;  // measurement rows (detail)
  report::SubReport* ppSubReport4 = nullptr;  // pH legend (ppSummaryBand2)
  report::SubReport* ppSubReport5 = nullptr;  // disqualification reasons (summary)
  report::ChildReport* ppChildReport1 = nullptr;
  report::ChildReport* ppChildReport2 = nullptr;
  report::ChildReport* ppChildReport3 = nullptr;
  report::ChildReport* ppChildReport4 = nullptr;
  report::ChildReport* ppChildReport5 = nullptr;
  report::Band* ppTitleBand1 = nullptr;
  report::Band* ppDetailBand2 = nullptr;
  report::Band* ppSummaryBand2 = nullptr;
  report::Band* ppDetailBand3 = nullptr;
  report::Band* ppDetailBand5 = nullptr;
  report::Band* ppTitleBand3 = nullptr;
  report::Band* ppDetailBand4 = nullptr;
  report::Band* ppTitleBand2 = nullptr;
  report::Band* ppDetailBand6 = nullptr;
  report::Band* ppSummaryBand3 = nullptr;

  // Elements the print-time handlers read or change.
  report::Image* ppImage1 = nullptr;  // company logo; Tag marks it loaded
  report::Label* ppLblProcedencia = nullptr;
  report::Label* ppLblLote = nullptr;
  report::Label* ppLblCamara = nullptr;
  report::Label* ppLabel7 = nullptr;                    // "Emissão:"
  report::SystemVariable* ppSystemVariable1 = nullptr;  // emission date
  report::SystemVariable* ppSystemVariable2 = nullptr;  // "Page N"
  report::Region* ppRegionConformePara = nullptr;
  report::Shape* ppShape18 = nullptr;    // "Conforme Para" cell
  report::DBText* ppDBText24 = nullptr;  // STATUS in that cell
  report::Shape* ppShape5 = nullptr;     // chamber block frame
  report::DBText* ppDBText17 = nullptr;  // TOTAL_CABECAS_CAMARA
  report::DBText* ppDBText18 = nullptr;  // LOTE of the batch list
  report::Calc* ppDBCalc1 = nullptr;     // chamber's total of QUANTIDADE
  report::Calc* ppDBCalc2 = nullptr;     // total of QTDE

 private:
  void BuildPageHeader(report::Pipeline& main);
  void BuildGroupHeader(report::Pipeline& main, report::Pipeline& batches);
  void BuildMeasurements(report::Pipeline& items);
  void BuildTotals(report::Pipeline& totals, report::Pipeline& legend);
  void BuildReasons(report::Pipeline& reasons);
  void BuildPageFooter(report::Pipeline& main);
};

}  // namespace r10::report_ph
