// r10: the command-line host of the R10 report module.
//
//   r10 demo-db OUT.db [options]     create the demo plant database
//   r10 report OUT.pdf [options]     the pH register of a plant day to PDF
#include <exception>
#include <iostream>
#include <string>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "DemoDatabase.h"
#include "ReportCommand.h"
#include "platform/Text.h"

namespace {

int Usage() {
  std::cerr << "usage: r10 demo-db OUT.db [--date dd/mm/yyyy] [--carcasses N] [--chambers N]\n"
               "                          [--batches N] [--seed N]\n"
               "       r10 report OUT.pdf --database PLANT.db --user NAME --line ID --date "
               "dd/mm/yyyy [...]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
  // A report allocates and frees buffers of a chamber's size (megabytes)
  // again and again: kept in the heap rather than mapped and unmapped each
  // time, their pages are not faulted in anew.
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  mallopt(M_TRIM_THRESHOLD, 8 << 20);
#endif
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  const std::vector<std::string> arguments(argv + 2, argv + argc);
  try {
    if (command == "demo-db") return r10::tool::RunDemoDatabase(arguments);
    if (command == "report") return r10::tool::RunReport(arguments);
    return Usage();
  } catch (const std::exception& error) {
    std::cerr << "r10: " << r10::platform::MaskSecrets(error.what()) << "\n";
    return 1;
  }
}
