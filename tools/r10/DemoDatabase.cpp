#include "DemoDatabase.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sqlite3.h>

#include "Arguments.h"
#include "plantdb/Generator.h"
#include "platform/DateTime.h"
#include "platform/Error.h"
#include "platform/FormatSettings.h"
#include "platform/HostPaths.h"
#include "session/Configuration.h"

namespace r10::tool {
namespace {

// Password of the demo plant's database users; a setting like the role's.
constexpr const char* kDemoPasswordSetting = "DEMO_USER_PASSWORD";
constexpr const char* kDemoPasswordVariable = "R10_DEMO_USER_PASSWORD";

std::string DemoPassword(const std::string& folder) {
  return session::ConfiguredSecret(folder, kDemoPasswordSetting, kDemoPasswordVariable,
                                   "A senha dos usuários da planta de demonstração");
}

void Usage() {
  std::cerr << "usage: r10 demo-db OUT.db [--date dd/mm/yyyy] [--carcasses N] [--chambers N]\n"
               "                          [--batches N] [--seed N]\n";
}

}  // namespace

int RunDemoDatabase(const std::vector<std::string>& arguments) {
  if (arguments.empty() || arguments[0].starts_with("--")) {
    Usage();
    return 2;
  }
  const std::filesystem::path target = platform::PathFromUtf8(arguments[0]);
  plantdb::PlantOptions options;
  for (std::size_t i = 1; i < arguments.size(); i += 2) {
    const std::string& option = arguments[i];
    if (i + 1 >= arguments.size()) {
      Usage();
      return 2;
    }
    const std::string& value = arguments[i + 1];
    if (option == "--date") {
      options.SlaughterDate = SlaughterDate(value);
    } else if (option == "--carcasses") {
      options.Carcasses = PositiveNumber(option, value);
    } else if (option == "--chambers") {
      options.Chambers = PositiveNumber(option, value);
    } else if (option == "--batches") {
      options.Batches = PositiveNumber(option, value);
    } else if (option == "--seed") {
      options.Seed = static_cast<std::uint32_t>(PositiveNumber(option, value));
    } else {
      Usage();
      return 2;
    }
  }
  const std::string folder = platform::LibraryDirectory();
  plantdb::PlantSecrets secrets;
  secrets.RolePassword = session::RolePassword(folder);
  const std::string password = DemoPassword(folder);
  secrets.Users = {{"KARVO", password, {1, 2}}, {"QUALIDADE", password, {1}}};

  const auto started = std::chrono::steady_clock::now();
  // Written beside the target and moved into place only when complete.
  std::filesystem::path partial = target;
  partial += ".partial";
  // A run that was killed left its file and SQLite's journal beside it: a
  // journal left there would be rolled back into the new file.
  for (const char* leftover : {"", "-journal", "-wal", "-shm"}) {
    std::filesystem::path stale = partial;
    stale += leftover;
    std::filesystem::remove(stale);
  }
  sqlite3* db = nullptr;
  const std::u8string name = partial.u8string();
  if (sqlite3_open(reinterpret_cast<const char*>(name.c_str()), &db) != SQLITE_OK) {
    const std::string message = sqlite3_errmsg(db);
    sqlite3_close(db);
    throw Error("Não foi possível criar " + arguments[0] + ": " + message);
  }
  plantdb::PlantStatistics statistics;
  try {
    statistics = plantdb::GeneratePlant(db, options, secrets);
  } catch (...) {
    sqlite3_close(db);
    std::filesystem::remove(partial);
    throw;
  }
  sqlite3_close(db);
  std::filesystem::rename(partial, target);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  std::cout << "plant database: " << arguments[0] << "\n"
            << "slaughter date: "
            << platform::FormatDateTime("dd/mm/yyyy", options.SlaughterDate,
                                        platform::FormatSettings{})
            << "\n"
            << "companies " << statistics.Companies << ", lines " << statistics.Lines
            << ", chambers " << statistics.Chambers << ", openings " << statistics.Openings
            << ", batches " << statistics.Batches << "\n"
            << "main line: " << statistics.Carcasses << " carcasses, " << statistics.HalfCarcasses
            << " half carcasses\n";
  for (const auto& [chamber, count] : statistics.HalfCarcassesByChamber) {
    std::cout << "  " << chamber << ": " << count << " half carcasses\n";
  }
  const double share = statistics.HalfCarcasses == 0
                           ? 0
                           : 100.0 * statistics.NonConforming / statistics.HalfCarcasses;
  char line[160];
  std::snprintf(line, sizeof line,
                "non-conforming half carcasses: %d (%.1f%%)\nanomalies at the pH control point: "
                "%d (%d with codes the reasons table does not know)\ntime: %.3f s\n",
                statistics.NonConforming, share, statistics.Anomalies,
                statistics.UnknownReasonAnomalies, seconds);
  std::cout << line;
  return 0;
}

}  // namespace r10::tool
