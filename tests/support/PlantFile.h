// A small generated plant database in a folder of its own, with passwords the
// tests know. The role password also goes to the environment variable the
// library reads, for as long as the object lives.
#pragma once

#include <cstdlib>
#include <sqlite3.h>
#include <string>

#include "plantdb/Generator.h"
#include "support/TempFolder.h"

namespace r10::test {

class PlantFile {
 public:
  static constexpr const char* kRolePassword = "ROLEPASSWORDFORTESTS2024";
  static constexpr const char* kUser = "KARVO";
  static constexpr const char* kPassword = "senha-de-teste";

  explicit PlantFile(int carcasses = 40, int chambers = 2) {
    path_ = folder_.Text() + "plant.db";
    sqlite3* db = nullptr;
    sqlite3_open(path_.c_str(), &db);
    plantdb::PlantOptions options;
    options.Carcasses = carcasses;
    options.Chambers = chambers;
    plantdb::GeneratePlant(
        db, options, {kRolePassword, {{kUser, kPassword, {1, 2}}, {"QUALIDADE", kPassword, {1}}}});
    sqlite3_close(db);
    SetVariable(kRolePassword);
  }
  ~PlantFile() { SetVariable(nullptr); }
  PlantFile(const PlantFile&) = delete;
  PlantFile& operator=(const PlantFile&) = delete;

  const std::string& Path() const { return path_; }
  const TempFolder& Folder() const { return folder_; }

  // Runs SQLite's own SQL on the file, past the server's rules.
  void Change(const std::string& sql) const {
    sqlite3* db = nullptr;
    sqlite3_open(path_.c_str(), &db);
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }

  // The settings text a host passes for this plant.
  std::string Settings(const std::string& extra = {}) const {
    return "SERVER NAME=" + path_ + "\r\nUSER NAME=" + kUser + "\r\nPASSWORD=" + kPassword +
           "\r\n" + extra;
  }

 private:
  static void SetVariable(const char* value) {
#ifdef _WIN32
    _putenv_s("R10_KARVO_USER_ROLE_PASSWORD", value == nullptr ? "" : value);
#else
    if (value == nullptr) {
      unsetenv("R10_KARVO_USER_ROLE_PASSWORD");
    } else {
      setenv("R10_KARVO_USER_ROLE_PASSWORD", value, 1);
    }
#endif
  }

  TempFolder folder_;
  std::string path_;
};

}  // namespace r10::test
