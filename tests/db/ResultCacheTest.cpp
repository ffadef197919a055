// Re-opening the same statement with the same values while nothing has
// changed is answered from the connection's result cache; any change that
// could alter the answer runs the statement again.
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <string>

#include "db/Connection.h"
#include "db/Query.h"
#include "db/sqlite/SqliteDriver.h"
#include "support/TempFolder.h"

namespace r10::db {
namespace {

class ResultCacheTest : public ::testing::Test {
 protected:
  ResultCacheTest() {
    file = folder.Text() + "cache.db";
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE \"K.T\" (ID NUMBER(6), NOME VARCHAR2(10));"
                 "INSERT INTO \"K.T\" VALUES (1, 'um'), (2, 'dois');",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    driver->RegisterProcedure("K.NADA", [](sqlite::Session&, const std::vector<Variant>&) {});
    connection.SetDriver(driver);
    connection.SetDatabase(file);
    connection.Open();
  }

  std::size_t Count(const std::string& sql, double id = 0) {
    Query query(connection);
    query.SetSQL({sql});
    if (sql.find(":ID") != std::string::npos) query.ParamByName("ID").SetAsFloat(id);
    query.Open();
    return query.RecordCount();
  }
  void Execute(const std::string& sql) {
    Query query(connection);
    query.SetSQL({sql});
    query.ExecSQL();
  }
  std::size_t Hits() {
    return static_cast<sqlite::SqliteConnection&>(connection.Handle()).ResultCacheHits();
  }

  test::TempFolder folder;
  std::string file;
  std::shared_ptr<sqlite::SqliteDriver> driver = std::make_shared<sqlite::SqliteDriver>();
  Connection connection{"C"};
};

TEST_F(ResultCacheTest, TheSameOpenIsAnsweredAgainOnlyWhileNothingChanged) {
  const std::string all = "SELECT * FROM K.T";
  EXPECT_EQ(Count(all), 2u);
  EXPECT_EQ(Count(all), 2u);
  EXPECT_EQ(Hits(), 1u);

  Execute("INSERT INTO K.T (ID, NOME) VALUES (3, 'tres')");  // a change on this connection
  EXPECT_EQ(Count(all), 3u);
  EXPECT_EQ(Hits(), 1u);

  Execute("BEGIN K.NADA; END;");  // a procedure may change the session
  EXPECT_EQ(Count(all), 3u);
  EXPECT_EQ(Hits(), 1u);

  sqlite3* other = nullptr;  // another connection's commit
  sqlite3_open(file.c_str(), &other);
  sqlite3_exec(other, "DELETE FROM \"K.T\" WHERE ID = 3", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(Count(all), 2u);
  EXPECT_EQ(Hits(), 1u);
}

TEST_F(ResultCacheTest, ParameterValuesAndTheClockAreRespected) {
  const std::string one = "SELECT * FROM K.T WHERE ID = :ID";
  EXPECT_EQ(Count(one, 1), 1u);
  EXPECT_EQ(Count(one, 5), 0u);
  EXPECT_EQ(Count(one, 1), 1u);
  EXPECT_EQ(Hits(), 1u);
  const std::string now = "SELECT SYSDATE FROM DUAL";
  Count(now);
  Count(now);
  EXPECT_EQ(Hits(), 1u) << "a statement reading the clock always runs";
}

}  // namespace
}  // namespace r10::db
