// A data module whose connection reaches a small generated plant through an
// embedded driver with a fixed server clock.
#pragma once

#include <memory>
#include <string>

#include "db/Query.h"
#include "db/sqlite/SqliteDriver.h"
#include "plantdb/Server.h"
#include "session/GlobalLibrary.h"
#include "support/FixedClock.h"
#include "support/PlantFile.h"

namespace r10::session::testing {

// One fixed moment, 7 October 2024 at 14:05:09, shared by the driver's clock and the module's, so
// server and client times agree.
inline platform::TDateTime ServerNow() {
  return platform::EncodeDateTime({2024, 10, 7, 14, 5, 9});
}

class SessionFixture {
 public:
  // Services() runs before this body and uses the members declared above module_. The connection
  // is configured but not opened, which leaves tests room to set parameters first.
  SessionFixture() : module_(Services()) {
    // Fields show numbers with the library's regional settings: Brazilian
    // Portuguese here, whatever the machine's.
    platform::LibraryFormatSettings() = platform::FormatSettings{};
    driver_->SetClock(ServerNow);
    plantdb::RegisterPlantServer(*driver_);
    db::Connection& connection = module_.DBXConnection;
    connection.SetDriver(driver_);
    connection.SetDatabase(plant_.Path());
    connection.SetUserName(test::PlantFile::kUser);
    connection.SetPassword(test::PlantFile::kPassword);
  }

  TGlobal_Library& Module() { return module_; }
  db::Connection& Connection() { return module_.DBXConnection; }
  const test::PlantFile& Plant() const { return plant_; }
  void SetRolePassword(std::string password) { rolePassword_ = std::move(password); }

  // The first column of the first row as text. The two markers keep a missing row and a null apart
  // from an empty string.
  std::string Scalar(const std::string& sql) {
    db::Query query(module_.DBXConnection);
    query.SetSQL({sql});
    query.Open();
    if (query.Eof()) return "<no row>";
    return query.Fields(0).IsNull() ? "<null>" : query.Fields(0).AsString();
  }

 private:
  TGlobal_LibraryServices Services() {
    // The password is read when the module asks for it, so SetRolePassword still counts after
    // construction. The lambda holds this fixture's address.
    return {&clock_, &settings_, plant_.Folder().Text(), [this] { return rolePassword_; }};
  }

  test::PlantFile plant_;
  test::FixedClock clock_{ServerNow()};
  platform::FormatSettings settings_;
  std::string rolePassword_ = test::PlantFile::kRolePassword;
  std::shared_ptr<db::sqlite::SqliteDriver> driver_ = std::make_shared<db::sqlite::SqliteDriver>();
  // Declared last: built after the services it points to and destroyed before them.
  TGlobal_Library module_;
};

}  // namespace r10::session::testing
