/*
 * Builds a plant database in a scratch folder, opens a session on it and renders one day's report
 * to pages. The SamplePlant constructor generates the data through a plain SQLite handle, closes
 * that, then connects the session's own connection to the same file with the password just drawn.
 * SamplePlantDayPages prepares the report on that connection, collects the pages and lets the
 * plant go before it resolves their page counts.
 */
#include "SampleReport.h"

#include <chrono>
#include <filesystem>
#include <random>
#include <sqlite3.h>
#include <string>
#include <system_error>

#include "plantdb/Generator.h"
#include "platform/DateTime.h"
#include "platform/Error.h"
#include "platform/FormatSettings.h"
#include "report_ph/RegistroPH.h"
#include "session/Databases.h"
#include "session/GlobalLibrary.h"

namespace r10::tool {
namespace {

constexpr const char* kUser = "KARVO";

// The plant lives only for this run, so its passwords are drawn afresh and
// never leave the process. Role passwords must start with a letter.
std::string FreshPassword() {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::random_device random;
  std::string password;
  // The modulus 26 leaves out the array's 27th element, the terminating zero.
  for (int i = 0; i < 24; ++i)
    password.push_back(kLetters[random() % 26]);
  return password;
}

class ScratchFolder {
 public:
  // create_directory returns false when the folder already exists, and another number is drawn;
  // other failures throw and so end the loop.
  ScratchFolder() {
    const auto base = std::filesystem::temp_directory_path();
    std::random_device random;
    for (;;) {
      path_ = base / ("r10-screenshot-" + std::to_string(random()));
      if (std::filesystem::create_directory(path_)) break;
    }
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // Without a name, gives the folder itself with a trailing separator, which `path_ / ""` adds.
  // The text is UTF-8.
  std::string Text(const std::filesystem::path& name = {}) const {
    const std::u8string text = (name.empty() ? path_ / "" : path_ / name).u8string();
    return std::string(text.begin(), text.end());
  }

 private:
  std::filesystem::path path_;
};

}  // namespace

struct SamplePlant::Parts {
  // Declared first, so destroyed last: when the SamplePlant constructor throws, its destructor
  // does not run, and this order alone takes the session down before its folder.
  ScratchFolder Folder;
  plantdb::PlantOptions Options;
  std::string RolePassword = FreshPassword();
  std::unique_ptr<session::TGlobal_Library> Module;
};

SamplePlant::SamplePlant(int carcasses, int chambers) : parts_(std::make_unique<Parts>()) {
  const std::string database = parts_->Folder.Text("plant.db");
  const std::string userPassword = FreshPassword();
  parts_->Options.Carcasses = carcasses;
  parts_->Options.Chambers = chambers;
  sqlite3* db = nullptr;
  if (sqlite3_open(database.c_str(), &db) != SQLITE_OK) {
    // sqlite3_open usually hands back a handle even when it fails, and that one has to be closed
    // too.
    sqlite3_close(db);
    throw Error("Não foi possível criar a planta de exemplo em " + database + ".");
  }
  try {
    plantdb::GeneratePlant(db, parts_->Options,
                           {parts_->RolePassword, {{kUser, userPassword, {1, 2}}}});
  } catch (...) {
    sqlite3_close(db);
    throw;
  }
  sqlite3_close(db);

  // SamplePlantDayPages copies these into the report's options, so it needs the plant built first.
  platform::LibraryFormatSettings() = platform::FormatSettings{};
  session::TGlobal_LibraryServices services = session::TGlobal_LibraryServices::System();
  services.HostFolder = parts_->Folder.Text();  // its log stays in the scratch folder
  services.RolePassword = [role = parts_->RolePassword] { return role; };
  parts_->Module = std::make_unique<session::TGlobal_Library>(services);
  db::Connection& connection = parts_->Module->DBXConnection;
  connection.SetDriver(session::DriverForServerName(database));
  connection.SetDatabase(database);
  connection.SetUserName(kUser);
  connection.SetPassword(userPassword);
  connection.SetParam("DEFAULT COMPANY", "1");
  connection.Open();
}

// The session goes before the folder that holds its database.
SamplePlant::~SamplePlant() {
  parts_->Module.reset();
}

db::Connection& SamplePlant::Connection() {
  return parts_->Module->DBXConnection;
}

platform::TDateTime SamplePlant::Day() const {
  return parts_->Options.SlaughterDate;
}

std::vector<report::Page> SamplePlantDayPages() {
  std::vector<report::Page> pages;
  {
    SamplePlant plant(60, 3);
    db::Connection& connection = plant.Connection();
    report_ph::TRegistroPH registro(connection);
    registro.LeDataEmissao(1);
    report_ph::TParametrosRelatorio parametros;
    parametros.Escolhas = {1, plant.Day(), 2};
    registro.Prepara(parametros);
    report::GenerateOptions options;
    options.Settings = platform::LibraryFormatSettings();
    // A fixed print time: the same pictures on every run.
    options.Now = platform::EncodeDateTime({2024, 10, 8, 9, 30, 0});
    auto generator = registro.Gera(options);
    report::Page page;
    // `page` is reused in each round, so the list takes a copy.
    while (generator->NextPage(page))
      pages.push_back(page);
    connection.Close();
  }
  // The total is known only once the generator has run dry, so the counts are filled in on a
  // second pass.
  for (report::Page& page : pages)
    report::ResolvePageCount(page, static_cast<int>(pages.size()));
  return pages;
}

}  // namespace r10::tool
