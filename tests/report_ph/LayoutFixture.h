// A small hand-made day for the pH register: memory pipelines standing for
// the six data sets, re-filled per chamber opening and per chamber by
// handlers as the real band handlers re-open their data sets.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "RelatorioPipelines.h"
#include "platform/DateTime.h"
#include "report/Generator.h"
#include "report/MemoryPipeline.h"
#include "report_ph/Layout.h"

namespace r10::report_ph::testing {

using report::MemoryPipeline;
using report::Value;
using Rows = std::vector<MemoryPipeline::Row>;

inline Value N(double v) {
  return Value::Number(v);
}
inline Value T(const char* v) {
  return Value::Text(v);
}
inline Value D(int y, int mo, int d, int h = 0, int mi = 0) {
  return Value::Date(platform::EncodeDateTime({y, mo, d, h, mi, 0, 0}));
}

// One chamber opening of the main data set.
inline MemoryPipeline::Row Opening(double id, double chamber, const char* description,
                                   double heads) {
  // The values carry no names and are matched by position, so their order has to be that of the
  // main pipeline's fields. Chamber 10 is the matured one; any other number gives the text for no
  // maturation.
  return {N(id),
          N(chamber),
          D(2024, 3, 5),
          D(2024, 3, 5, 18, 30),
          D(2024, 3, 6, 6, 15),
          D(2024, 3, 6, 6, 20),
          D(2024, 3, 6, 7, 5),
          T("Linha Bovinos 1"),
          T("SIF 1234 - Frigorífico Exemplo"),
          T(description),
          T("MARIA"),
          T("11:45"),
          T(chamber == 10 ? "MATURAÇÃO" : "SEM MATURAÇÃO"),
          T("Todas"),
          N(heads)};
}

// A null pointer for the anomalies makes a null value, which is not the same as a text of blanks;
// the day below holds both.
inline MemoryPipeline::Row Item(double lote, double seq, const char* banda, double ph,
                                const char* status, const char* anomalias) {
  return {N(lote),
          N(seq),
          T(banda),
          T("UE"),
          T("105123456789012"),
          N(ph),
          T("24 a 36 meses"),
          T("M"),
          N(123.456),
          N(246.912),
          T("Mediano"),
          T(status),
          anomalias ? T(anomalias) : Value()};
}

// The handlers set in the constructor capture this object's address, so a copy or a moved instance
// would still work on the old one.
struct RelatorioDay : RelatorioPipelines {
  // Per opening (items, totals) and per chamber (batches, legend).
  std::map<double, Rows> itemsOf, totalsOf;
  std::map<double, Rows> batchesOf, legendOf;
  Rows reasonRows;

  // The base class is built first, so the pipelines exist when the layout receives them.
  TLayoutRelatorio layout{Pipelines()};

  RelatorioDay() {
    main.SetRows({Opening(1, 10, "Câmara 01", 40), Opening(2, 10, "Câmara 01", 40),
                  Opening(3, 20, "Câmara 02", 0)});
    itemsOf[1] = {Item(7, 1, "A", 5.81, "Mercado Interno", nullptr),
                  Item(7, 1, "B", 5.92, "Mercado Interno", "  ")};
    itemsOf[2] = {Item(8, 2, "A", 6.45, "Desclassificada", "12,15")};
    itemsOf[3] = {Item(31, 3, "A", -0.5, "Mercado Interno", nullptr)};
    // The last number is the chamber's total, repeated in each of its openings: chamber 10 has 2 +
    // 1 = 3, chamber 20 has 1.
    totalsOf[1] = {{T("Mercado Interno"), N(0), N(2), N(3)}};
    totalsOf[2] = {{T("Desclassificada"), N(1), N(1), N(3)}};
    totalsOf[3] = {{T("Mercado Interno"), N(0), N(1), N(1)}};
    batchesOf[10] = {{N(7)}, {N(8)}};
    batchesOf[20] = {{N(0)}, {N(9)}};
    // Chamber 20 has no entry, so its legend comes out empty.
    legendOf[10] = {{T("União Europeia"), T("5,50 a 5,99"), T("Faixa de pH"), N(0)}};
    // These counts are set by hand and not derived from the items, where 15 occurs once.
    reasonRows = {{N(12), T("Hematoma"), N(1)}, {N(15), T("Contusão"), N(2)}};

    // What the lead's band handlers do with the real data sets.
    layout.ppRelatorio.BeforePrint = [this] {
      layout.ppLblCamara->Caption = "<Todas>";
      layout.ppLblLote->Caption = "12, 15";
      layout.ppLblProcedencia->Caption = "<Todas>";
    };
    layout.ppGroupHeaderBand1->BeforePrint = [this] {
      Refill(batches, batchesOf, main.FieldValue("ID_CAMARA").AsNumber());
    };
    // Runs with the main pipeline on the opening about to be printed; its id picks the rows of
    // both detail pipelines.
    layout.ppDetailBand1->BeforePrint = [this] {
      const double id = main.FieldValue("ID_HISTORICO_ABERTURA_CAMARA").AsNumber();
      Refill(items, itemsOf, id);
      Refill(totals, totalsOf, id);
    };
    layout.ppSummaryBand2->BeforePrint = [this] {
      Refill(legend, legendOf, main.FieldValue("ID_CAMARA").AsNumber());
    };
    layout.ppSummaryBand1->BeforePrint = [this] {
      reasons.Close();
      reasons.SetRows(reasonRows);
      // Without reasons the subreport is hidden.
      layout.ppSubReport5->Visible = !reasonRows.empty();
    };
  }

  // Closes the pipeline before giving it new rows, so that the next reader opens it afresh. A key
  // without an entry gives no rows instead of keeping those of the opening or chamber before. Keys
  // are compared exactly, which holds for whole ids.
  static void Refill(MemoryPipeline& pipeline, const std::map<double, Rows>& rows, double key) {
    pipeline.Close();
    const auto it = rows.find(key);
    pipeline.SetRows(it == rows.end() ? Rows{} : it->second);
  }

  // A fixed time keeps the printed emission date the same on every run.
  static report::GenerateOptions Options() {
    report::GenerateOptions o;
    o.Now = platform::EncodeDateTime({2024, 3, 7, 9, 30, 0, 0});
    return o;
  }

  std::vector<report::Page> Pages() {
    // Starts from a closed main pipeline, so generating again begins with the first opening.
    main.Close();
    return report::GenerateAll(layout.ppRelatorio, Options());
  }
};

}  // namespace r10::report_ph::testing
