#include "session/Databases.h"

#include <filesystem>

#include "db/sqlite/SqliteDriver.h"
#include "plantdb/Server.h"
#include "platform/Error.h"
#include "platform/HostPaths.h"
#include "platform/Text.h"

namespace r10::session {
namespace {

// A file path rather than an Oracle connect identifier (which has neither
// separators nor file name endings, e.g. "PLANTA" or "srv:1521/PLANTA").
bool IsPlantFile(std::string_view name) {
  if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) {
    return true;
  }
  for (const std::string_view ending : {".db", ".sqlite", ".sqlite3"}) {
    if (name.size() >= ending.size() && name.substr(name.size() - ending.size()) == ending) {
      return true;
    }
  }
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

std::shared_ptr<db::Driver> DriverForServerName(std::string_view serverName) {
  if (!IsPlantFile(serverName)) {
    throw Error("O servidor Oracle '" + platform::ServerNameForMessages(serverName) +
                "' não pode ser acessado por esta versão da biblioteca: informe em SERVER NAME o "
                "caminho de um banco de dados da planta.");
  }
  return EmbeddedDriver();
}

}  // namespace r10::session
