/*
 * Builds a demo plant database in SQLite and prints what it holds. Options and passwords are
 * settled before the disk is touched; the database is then generated under a temporary name and
 * renamed over the target. The order matters: old leftovers go first, the interrupt guard is set
 * before SQLite creates the file, and the connection is closed before the file is removed or
 * renamed. Wrong usage returns 2, while other failures throw.
 */
#include "DemoDatabase.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sqlite3.h>
#include <string>
#include <system_error>
#include <vector>

#include "Arguments.h"
#include "Interrupt.h"
#include "plantdb/Generator.h"
#include "platform/DateTime.h"
#include "platform/Error.h"
#include "platform/FormatSettings.h"
#include "platform/HostPaths.h"
#include "platform/SystemError.h"
#include "session/Configuration.h"

namespace r10::tool {
namespace {

// Password of the demo plant's database users; a setting like the role's.
constexpr const char* kDemoPasswordSetting = "DEMO_USER_PASSWORD";
constexpr const char* kDemoPasswordVariable = "R10_DEMO_USER_PASSWORD";

// RunDemoDatabase asks once and gives the same password to both demo users.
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
  // The output file must come first; an option in its place is refused instead of becoming a file
  // name.
  if (arguments.empty() || arguments[0].starts_with("--")) {
    Usage();
    return 2;
  }
  const std::filesystem::path target = platform::PathFromUtf8(arguments[0]);
  plantdb::PlantOptions options;
  // Options come in pairs of name and value, so a name at the end without a value shows the usage.
  // When an option is repeated, the last value stands.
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
      // PositiveNumber returns at least 1, so the cast to unsigned changes nothing.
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
  const std::string failure = "Não foi possível gravar o banco de dados \"" + arguments[0] + "\"";
  // A FIFO, a device or a folder would be replaced by a regular file.
  std::error_code error;
  const auto status = std::filesystem::status(target, error);
  // A target that does not exist yet passes this test and is created by the rename.
  if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    throw Error(failure + ": não é um arquivo comum.");
  }
  // Written beside the target and moved into place only when complete.
  std::filesystem::path partial = target;
  // The same folder keeps both names on one file system, where a rename needs no copy.
  partial += ".partial";
  std::vector<std::string> leftovers;
  // The empty suffix must stay first: leftovers[0] is the database that gets opened, the others
  // are SQLite's companion files. RemoveOnInterrupt keeps at most four paths, so a fifth name here
  // would not be removed on a signal.
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    std::filesystem::path file = partial;
    file += suffix;
    // SQLite takes file names in UTF-8 on each platform, so the names are kept that way and turned
    // back into paths for removal.
    const std::u8string name = file.u8string();
    leftovers.emplace_back(name.begin(), name.end());
  }
  // A run that was killed left its file and SQLite's journal beside it (a
  // journal left there would be rolled back into the new file); this one
  // leaves nothing, failed or interrupted.
  const auto removeLeftovers = [&] {
    for (const std::string& file : leftovers) {
      std::error_code ignored;
      std::filesystem::remove(platform::PathFromUtf8(file), ignored);
    }
  };
  removeLeftovers();
  const RemoveOnInterrupt interrupted(leftovers);
  sqlite3* db = nullptr;
  // SQLite usually hands back a connection even when opening fails. Its message belongs to that
  // connection, so it is copied before the close.
  if (sqlite3_open(leftovers[0].c_str(), &db) != SQLITE_OK) {
    const std::string message = sqlite3_errmsg(db);
    sqlite3_close(db);
    removeLeftovers();
    throw Error(failure + ": " + message + ".");
  }
  plantdb::PlantStatistics statistics;
  try {
    statistics = plantdb::GeneratePlant(db, options, secrets);
  } catch (...) {
    // The code has to be read before the close ends the connection. Closing comes before removal
    // because Windows does not delete a file that SQLite holds open.
    const int code = sqlite3_errcode(db);
    sqlite3_close(db);
    removeLeftovers();
    // A full disk gets its own message; any other exception goes on unchanged.
    if (code == SQLITE_FULL) throw Error(failure + ": não há espaço livre no disco.");
    throw;
  }
  sqlite3_close(db);
  // Until this step an existing target is untouched, so a failed run leaves the old database in
  // place. Afterwards the partial name is gone and the interrupt guard has no database to delete.
  std::filesystem::rename(partial, target, error);
  if (error) {
    removeLeftovers();
#ifdef _WIN32
    // The error value is a Windows code here and an errno value elsewhere, so each platform has
    // its own lookup for the text.
    throw Error(failure + ": " +
                platform::WindowsReason(static_cast<unsigned long>(error.value())) + ".");
#else
    throw Error(failure + ": " + platform::ErrnoReason(error.value()) + ".");
#endif
  }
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
  // A plant without half carcasses shows 0 instead of dividing by zero. The 100.0 keeps the
  // fraction: 3 of 200 is 1.5.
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
