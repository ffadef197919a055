// A thousand report runs of a small plant day in one process, as a host that
// keeps the library loaded all day would make them: every 100 runs the
// resident memory and the open file handles, which must stay flat.
//   bench_soak [RUNS]            (Linux: reads /proc/self)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "report/Generator.h"
#include "report/PdfDevice.h"
#include "report_ph/RegistroPH.h"
#include "session/GlobalLibrary.h"
#include "support/PlantConnection.h"
#include "support/PlantFile.h"
#include "support/TempFolder.h"

namespace {

using namespace r10;

long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * 4;
}

long OpenFiles() {
  long count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    ++count;
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
  const test::PlantFile plant(60, 3);
  const test::TempFolder folder;
  session::TGlobal_Library module;
  db::Connection& connection = module.DBXConnection;
  test::ConnectToPlant(connection, plant);
  const std::string out = (folder.Path() / "R10.pdf").string();

  const auto started = std::chrono::steady_clock::now();
  int pages = 0;
  std::printf("run  resident KiB  open files\n");
  for (int run = 1; run <= runs; ++run) {
    report_ph::TRegistroPH registro(connection);
    registro.LeDataEmissao(1);
    report_ph::TParametrosRelatorio parametros;
    parametros.Escolhas = {1, 45572, 2};
    registro.Prepara(parametros);
    report::GenerateOptions options;
    options.Now = 45573.5;
    auto generator = registro.Gera(options);
    report::PdfDevice pdf;
    pdf.WriteTo(out);
    report::Page page;
    while (generator->NextPage(page))
      pdf.AddPage(page);
    pdf.Save(out, generator->PageCount());
    pages = generator->PageCount();
    if (run == 1 || run % 100 == 0)
      std::printf("%4d  %12ld  %10ld\n", run, ResidentKiB(), OpenFiles());
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("%d runs of %d pages in %.1f s (%.1f ms a run)\n", runs, pages, seconds,
              seconds * 1000 / runs);
  return 0;
}
