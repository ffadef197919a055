// The dialogs on a small generated plant, through the headless backend: a
// session on the plant file, rows of the session's scratch table under a
// key of the tests' own as the data to search, and a user to play.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "session/GlobalLibrary.h"
#include "support/PlantFile.h"
#include "ui/Application.h"
#include "ui/headless/HeadlessBackend.h"

namespace r10::lookup::testing {

// The tests' scratch-table key: no statement of the report reads it.
inline constexpr int kChaveTeste = 90;

// A session on a generated plant, with the tests' rows in its scratch table.
class PlantSession {
 public:
  PlantSession();

  db::Connection& Connection() { return module.DBXConnection; }
  // Rows (NUMERO, CARACTER) under the tests' key, in this order.
  void Rows(const std::vector<std::pair<double, std::string>>& rows);
  // The tests' rows as a caller's statement (CODIGO, NOME unless other
  // columns are named), `where` added to its condition.
  static std::string Sql(const std::string& columns = "NUMERO CODIGO, CARACTER NOME",
                         const std::string& where = "");
  // How many rows the scratch table holds under the key.
  int Count(int key);
  const test::PlantFile plant{20, 2};
  session::TGlobal_Library module;
};

class LookupFixture : public ::testing::Test, public PlantSession {
 protected:
  // The texts of the error boxes shown so far.
  std::vector<std::string> ErrorBoxes() const;

  ui::HeadlessBackend backend;
  ui::Application app{backend, backend.HeadlessServices()};
  ui::HeadlessUser user{app};
};

}  // namespace r10::lookup::testing
