// The demo plant's day (3,000 carcasses, 12 chambers) through the report
// form, headless, as a user meets it: from the click on "Visualiza" to page 1
// made, to every page made, and printing every page to a PDF file through
// the print job. Prints the median of RUNS runs of each (default 5).
//   bench_preview [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "forms/Preview7.h"
#include "lookup/PesquisaGlobal7Report.h"
#include "platform/FormatSettings.h"
#include "report_ph/RMapaRegistroPHV10.h"
#include "session/GlobalLibrary.h"
#include "support/FixedClock.h"
#include "support/PlantConnection.h"
#include "support/PlantFile.h"
#include "support/TempFolder.h"
#include "ui/Application.h"
#include "ui/headless/HeadlessBackend.h"

namespace {

using namespace r10;
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::fprintf(stderr, "bench_preview: generating the plant...\n");
  const test::PlantFile plant(3000, 12);
  const test::TempFolder folder;
  session::TGlobal_Library module;
  db::Connection& connection = module.DBXConnection;
  test::ConnectToPlant(connection, plant);

  test::FixedClock clock{45572 + 0.6};
  ui::HeadlessBackend backend;
  ui::Application app{backend, backend.HeadlessServices()};
  auto& pesquisa = app.CreateForm<lookup::TF_PesquisaGlobal7Report>(connection);
  auto& form = app.CreateForm<report_ph::TF_RMapaRegistroPHV10>(connection, pesquisa, clock);
  form.Show();
  app.ProcessMessages();

  std::vector<double> firstPage, allPages, printing;
  int pages = 0;
  for (int run = 0; run < runs; ++run) {
    const std::string file = (folder.Path() / ("run" + std::to_string(run) + ".pdf")).string();
    Clock::time_point clicked, shown, made, printed;
    backend.AnswerNextModal([&](ui::Form& shownForm) {
      shown = Clock::now();
      auto& preview = dynamic_cast<forms::TCF_Preview7&>(shownForm);
      while (preview.ppViewer1->Generating())
        app.ProcessMessages();
      made = Clock::now();
      pages = preview.ppViewer1->PageCount();
      backend.PrintDialogs.Answer([&](ui::PrintDialog& dialog) {
        dialog.PrintToFile = true;
        dialog.FileName = file;
        return true;
      });
      const Clock::time_point start = Clock::now();
      preview.B_Imprime->Click();
      printed = Clock::now();
      printing.push_back(Ms(start, printed));
      preview.B_Sair->Click();
    });
    clicked = Clock::now();
    form.B_Visualiza->Click();
    firstPage.push_back(Ms(clicked, shown));
    allPages.push_back(Ms(clicked, made));
  }
  for (const auto& box : backend.MessageBoxes.Shown())
    std::fprintf(stderr, "box: %s\n", box.Text.c_str());
  const auto last = folder.Path() / ("run" + std::to_string(runs - 1) + ".pdf");
  std::error_code error;
  std::printf("pages: %d, runs: %d (medians), the PDF: %ju bytes\n", pages, runs,
              static_cast<std::uintmax_t>(std::filesystem::file_size(last, error)));
  std::printf("click to page 1 made: %.1f ms\n", Median(firstPage));
  std::printf("click to every page made: %.1f ms\n", Median(allPages));
  std::printf("every page printed to a PDF file: %.1f ms\n", Median(printing));
  return 0;
}
