/*
 * Chooses the driver for a connect identifier from its spelling and, failing that, from whether it
 * names an existing file. Plant files share one embedded driver, made on first use, which is also
 * the one the clock and worker setters change. Any other name gets an ODBC driver that is kept
 * between calls until the settings read for a call differ from its own.
 */
#include "session/Databases.h"

#include <filesystem>

#include "db/odbc/OdbcDriver.h"
#include "db/sqlite/SqliteDriver.h"
#include "plantdb/Server.h"
#include "platform/Error.h"
#include "platform/HostPaths.h"
#include "platform/Text.h"
#include "session/Configuration.h"

namespace r10::session {
namespace {

// A file path rather than an Oracle connect identifier ("PLANTA", a TNS
// alias, or "srv:1521/PLANTA" and "//srv/PLANTA", Oracle's easy connect):
// an existing file, a database file's ending, a backslash, or a path that
// starts at the root ("/srv/planta.db", "C:/planta.db"), at "./" or "../".
bool IsPlantFile(std::string_view name) {
  if (name.find('\\') != std::string_view::npos) return true;
  if (name.size() >= 2 && name[0] == '/' && name[1] != '/') return true;
  if (name.size() == 1 && name[0] == '/') return true;
  if (name.rfind("./", 0) == 0 || name.rfind("../", 0) == 0) return true;
  if (name.size() >= 3 && name[1] == ':' && name[2] == '/' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
    return true;
  }
  // The endings are compared case-sensitively: "planta.db" matches here, while "PLANTA.DB" counts
  // as a file only if the disk check below finds it.
  for (const std::string_view ending : {".db", ".sqlite", ".sqlite3"}) {
    if (name.size() >= ending.size() && name.substr(name.size() - ending.size()) == ending) {
      return true;
    }
  }
  // With an error code the lookup does not throw for a name the file system rejects; it yields
  // false, and the name is taken as an Oracle identifier.
  std::error_code error;
  return std::filesystem::is_regular_file(platform::PathFromUtf8(name), error);
}

const std::shared_ptr<db::sqlite::SqliteDriver>& EmbeddedDriver() {
  static const std::shared_ptr<db::sqlite::SqliteDriver> embedded = [] {
    auto driver = std::make_shared<db::sqlite::SqliteDriver>();
    plantdb::RegisterPlantServer(*driver);
    return driver;
  }();
  return embedded;
}

}  // namespace

void SetEmbeddedServerClock(std::function<platform::TDateTime()> clock) {
  EmbeddedDriver()->SetClock(std::move(clock));
}

void SetEmbeddedServerWorker(std::shared_ptr<db::Worker> worker) {
  EmbeddedDriver()->SetWorker(std::move(worker));
}

std::shared_ptr<db::Driver> DriverForServerName(std::string_view serverName) {
  if (IsPlantFile(serverName)) return EmbeddedDriver();
  return DriverForServerName(serverName, platform::LibraryDirectory());
}

std::shared_ptr<db::Driver> DriverForServerName(std::string_view serverName,
                                                const std::string& libraryFolder) {
  if (IsPlantFile(serverName)) return EmbeddedDriver();
  db::odbc::OdbcSettings settings;
  try {
    settings = OdbcConfiguration(libraryFolder);
  } catch (const Error& error) {
    throw Error("O servidor Oracle '" + platform::ServerNameForMessages(serverName) +
                "' não pode ser acessado. " + error.what());
  }
  static std::shared_ptr<db::odbc::OdbcDriver> last;
  // The settings are read anew on each call, so an edited configuration takes effect at the next
  // one. Sessions that still hold the replaced driver keep it alive through their own pointer.
  if (!last || !(last->Settings() == settings)) {
    last = std::make_shared<db::odbc::OdbcDriver>(std::move(settings));
  }
  return last;
}

}  // namespace r10::session
