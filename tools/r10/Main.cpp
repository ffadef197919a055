// r10: the command-line host of the R10 report module.
//
//   r10 demo-db OUT.db [options]     create the demo plant database
//   r10 report OUT.pdf [options]     the pH register of a plant day to PDF
#include <exception>
#include <iostream>
#include <string>
#include <vector>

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
