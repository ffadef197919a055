// A connection on the embedded engine for tests, with helpers that run a
// statement and read its answer as text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "PlantFixture.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/sqlite/SqliteDriver.h"
#include "platform/FormatSettings.h"

namespace r10::db::testing {

class DbHarness {
 public:
  DbHarness() : connection("TestConnection") {
    platform::LibraryFormatSettings() = platform::FormatSettings{};
    driver = MakePlantDriver();
    connection.SetDriver(driver);
    connection.SetDatabase(":memory:");
    connection.SetUserName("report_user");
    connection.SetMapRules(DecimalsToNativeMapRules());
    connection.Open();
  }

  sqlite::SqliteConnection& Native() {
    return static_cast<sqlite::SqliteConnection&>(connection.Handle());
  }

  // The first column of every row, null as "<null>".
  std::vector<std::string> Column(const std::string& sql) {
    Query q(connection);
    q.SetSQL({sql});
    q.Open();
    std::vector<std::string> values;
    for (q.First(); !q.Eof(); q.Next())
      values.push_back(Text(q.Fields(0)));
    return values;
  }

  std::string Scalar(const std::string& sql) {
    const auto values = Column(sql);
    return values.empty() ? "<no row>" : values[0];
  }

  static std::string Text(const Field& field) {
    return field.IsNull() ? "<null>" : field.AsString();
  }

  std::shared_ptr<sqlite::SqliteDriver> driver;
  Connection connection;
};

}  // namespace r10::db::testing
