// bench_relatorio HALF_CARCASSES OUT.pdf: the pH register document laid out
// and written to PDF from memory pipelines (no database), re-filled per
// chamber opening as the band handlers re-open the real data sets. Prints
// the pages and the time spent in layout and in the PDF device, so the
// document's share of a whole report run can be told from the database's.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/DateTime.h"
#include "platform/Error.h"
#include "report/Generator.h"
#include "report/MemoryPipeline.h"
#include "report/PdfDevice.h"
#include "report_ph/Layout.h"
#include "report_ph/RelatorioPipelines.h"

namespace r10::bench {
namespace {

using report::MemoryPipeline;
using report::Value;
using Clock = std::chrono::steady_clock;

// Together with the constant below, this fixes the shape of the document: 1,000 half carcasses
// make 9 openings spread over 5 chambers.
constexpr int kPerOpening = 120;  // half carcasses of one chamber opening
constexpr int kOpeningsPerChamber = 2;

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Only the main rows exist before the layout starts; the BeforePrint handlers replace the other
// sets while pages are being made, so the cost of building their rows counts as layout time.
int Run(int halfCarcasses, const std::string& out) {
  report_ph::testing::RelatorioPipelines data;
  // The names are bound to the members by position, so reordering the struct's members would
  // silently swap pipelines here.
  auto& [main, items, totals, legend, batches, reasons] = data;

  const double day = platform::EncodeDateTime({2024, 3, 5, 0, 0, 0, 0});
  // Rounded up, so a partly filled opening still gets its main row: 250 half carcasses give 3
  // openings, the last with 10. Zero gives none.
  const int openings = (halfCarcasses + kPerOpening - 1) / kPerOpening;
  std::vector<MemoryPipeline::Row> mainRows;
  for (int o = 0; o < openings; ++o) {
    // Neighbouring openings share a chamber: with o counted from 0, openings 0 and 1 belong to
    // chamber 1, openings 2 and 3 to chamber 2.
    const int chamber = o / kOpeningsPerChamber + 1;
    const std::string name = "Câmara " + std::to_string(chamber);
    // The first value is the opening's number counted from 1, which the detail band's handler
    // reads back to find its half carcasses. The fractions added to the day are times: 0.75 is
    // 18:00, 1.25 is 06:00 on the next day.
    mainRows.push_back({Value::Number(o + 1), Value::Number(chamber), Value::Date(day),
                        Value::Date(day + 0.75), Value::Date(day + 1.25), Value::Date(day + 1.26),
                        Value::Date(day + 1.3), Value::Text("Linha Bovinos 1"),
                        Value::Text("SIF 1234"), Value::Text(name), Value::Text("MARIA"),
                        Value::Text("12:00"), Value::Text("MATURAÇÃO"), Value::Text("Todas"),
                        Value::Number(kPerOpening * kOpeningsPerChamber / 2)});
  }
  main.SetRows(std::move(mainRows));

  report_ph::TLayoutRelatorio layout(data.Pipelines());
  layout.ppDetailBand1->BeforePrint = [&] {
    const int opening =
        static_cast<int>(main.FieldValue("ID_HISTORICO_ABERTURA_CAMARA").AsNumber());
    // Opening 3 starts at half carcass 240; of 250 in all, 10 are left for it. Because the
    // openings were rounded up, the count is at least 1.
    const int first = (opening - 1) * kPerOpening;
    const int count = std::min(kPerOpening, halfCarcasses - first);
    std::vector<MemoryPipeline::Row> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
      const int n = first + i;
      // Numbers 0, 17, 34 and so on are flagged; only these carry reason codes, the others an
      // empty value.
      const bool flagged = n % 17 == 0;
      // Two neighbours share a carcass number as sides A and B, and everything derives from n, so
      // equal arguments give equal rows. For n = 85: batch 102, carcass 43, side B, 5.99 as the
      // measured value, flagged.
      rows.push_back({Value::Number(100 + n / 40), Value::Number(n / 2 + 1),
                      Value::Text(n % 2 ? "B" : "A"), Value::Text("UE"),
                      Value::Text(std::to_string(105000000 + n)),
                      Value::Number(5.5 + (n % 13) * 0.07), Value::Text("24 a 36 meses"),
                      Value::Text(n % 3 ? "M" : "F"), Value::Number(120 + (n % 50) * 0.731),
                      Value::Number(240 + (n % 50) * 1.462), Value::Text("Mediano"),
                      Value::Text(flagged ? "Desclassificada" : "Mercado Interno, União Europeia"),
                      flagged ? Value::Text("12,15") : Value()});
    }
    items.Close();
    items.SetRows(std::move(rows));
    totals.Close();
    // Both counts come from integer division and add up to the opening's count: 120 gives 113 and
    // 7.
    totals.SetRows({{Value::Text("Mercado Interno"), Value::Number(0),
                     Value::Number(count - count / 17), Value::Number(count)},
                    {Value::Text("Desclassificada"), Value::Number(1), Value::Number(count / 17),
                     Value::Number(count)}});
  };
  // Nine batches, 100 to 108, however many half carcasses were asked for.
  layout.ppGroupHeaderBand1->BeforePrint = [&] {
    batches.Close();
    std::vector<MemoryPipeline::Row> rows;
    for (int b = 0; b < 9; ++b)
      rows.push_back({Value::Number(100 + b)});
    batches.SetRows(std::move(rows));
  };
  layout.ppSummaryBand2->BeforePrint = [&] {
    legend.Close();
    legend.SetRows({{Value::Text("União Europeia"), Value::Text("5,50 a 5,99"),
                     Value::Text("Faixa de pH"), Value::Number(0)},
                    {Value::Text("Mercado Interno"), Value::Text("até 6,20"),
                     Value::Text("Faixa de pH"), Value::Number(0)}});
  };
  layout.ppSummaryBand1->BeforePrint = [&] {
    reasons.Close();
    // The same two codes, 12 and 15, that the flagged rows carry.
    reasons.SetRows({{Value::Number(12), Value::Text("Hematoma"), Value::Number(40)},
                     {Value::Number(15), Value::Text("Contusão"), Value::Number(40)}});
  };
  layout.ppRelatorio.BeforePrint = [&] {
    layout.ppLblCamara->Caption = layout.ppLblLote->Caption = layout.ppLblProcedencia->Caption =
        "<Todas>";
  };

  report::GenerateOptions options;
  // A fixed moment two days after the slaughter day, so the document does not depend on the
  // machine's clock.
  options.Now = day + 2;
  const auto start = Clock::now();
  Clock::duration inLayout{}, inPdf{};
  report::Generator generator(layout.ppRelatorio, options);
  report::PdfDevice pdf;
  pdf.SetTitle("Report");
  pdf.WriteTo(out);
  report::Page page;
  for (;;) {
    const auto t0 = Clock::now();
    const bool more = generator.NextPage(page);
    const auto t1 = Clock::now();
    // The last call, which finds no further page, is counted as layout too.
    inLayout += t1 - t0;
    if (!more) break;
    pdf.AddPage(page);
    inPdf += Clock::now() - t1;
  }
  const auto t2 = Clock::now();
  // The page count is passed on only after the loop, when every page has been made.
  pdf.Save(out, generator.PageCount());
  const auto end = Clock::now();
  std::printf("half carcasses %d, chamber openings %d, pages %d\n", halfCarcasses, openings,
              generator.PageCount());
  std::printf("layout %.3f s, PDF drawing %.3f s, save %.3f s, total %.3f s\n", Seconds(inLayout),
              Seconds(inPdf), Seconds(end - t2), Seconds(end - start));
  return 0;
}

}  // namespace
}  // namespace r10::bench

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_relatorio HALF_CARCASSES OUT.pdf\n");
    return 2;
  }
  const int rows = std::atoi(argv[1]);
  if (rows < 0) {
    std::fprintf(stderr, "bad number of half carcasses: %s\n", argv[1]);
    return 2;
  }
  try {
    return r10::bench::Run(rows, argv[2]);
  } catch (const r10::Error& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
