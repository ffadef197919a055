// Within a run an open asked again with the same values, with nothing
// written since that it could read, is answered from the rows the run
// read; outside a run, and whenever something may have changed the answer,
// the statement goes to the server. Through a real SQLite driver, recorded
// on their way to it.
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "RecordingDriver.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/RunAnswers.h"
#include "db/sqlite/SqliteDriver.h"
#include "support/TempFolder.h"

namespace r10::db {
namespace {

using testing::Sent;

class RunAnswersTest : public ::testing::Test {
 protected:
  RunAnswersTest() {
    file = folder.Text() + "answers.db";
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE \"K.T\" (ID NUMBER(6), NOME VARCHAR2(10));"
                 "INSERT INTO \"K.T\" VALUES (1, 'um'), (2, 'dois');"
                 "CREATE TABLE \"K.M\" (ID NUMBER(6));"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
                 "INSERT INTO \"K.M\" SELECT i FROM n;",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    sqlite->RegisterProcedure("K.NADA", [](sqlite::Session&, const std::vector<Variant>&) {});
    sqlite->SetConnectionHook([](sqlite::SqliteConnection& c) {
      c.ExecuteNative("CREATE TEMP TABLE \"K.S\" (CHAVE NUMBER(3) NOT NULL, TEXTO VARCHAR2(10))");
    });
    connection.SetDriver(recorder);
    connection.SetDatabase(file);
    connection.Open();
  }

  // Opens `sql` (with :ID when it names it); the rows it gave.
  std::size_t Rows(const std::string& sql, double id = 0, std::size_t maxRows = 0) {
    Query query(connection);
    query.SetSQL({sql});
    if (sql.find(":ID") != std::string::npos) query.ParamByName("ID").SetAsFloat(id);
    query.SetMaxRows(maxRows);
    query.Open();
    return query.RecordCount();
  }
  void Execute(const std::string& sql) {
    Query query(connection);
    query.SetSQL({sql});
    query.ExecSQL();
  }
  // Opens of `sql` that reached the driver.
  std::size_t Sent(const std::string& sql) const {
    std::size_t count = 0;
    for (const testing::Sent& sent : recorder->Log)
      count += sent.What == testing::Sent::Call::Open && sent.Sql == sql + "\n" ? 1 : 0;
    return count;
  }

  test::TempFolder folder;
  std::string file;
  std::shared_ptr<sqlite::SqliteDriver> sqlite = std::make_shared<sqlite::SqliteDriver>();
  std::shared_ptr<testing::RecordingDriver> recorder =
      std::make_shared<testing::RecordingDriver>(sqlite);
  Connection connection{"C"};
};

TEST_F(RunAnswersTest, ARepeatIsAnsweredWhileNothingWrittenSinceCouldChangeIt) {
  const std::string all = "SELECT * FROM K.T";
  connection.BeginSnapshot();
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(Rows(all), 2u);
  EXPECT_EQ(Sent(all), 1u);
  // Whatever is written, the layer cannot tell what reads it: each kind of
  // write sends the repeat to the server again.
  const char* const writes[] = {
      "INSERT INTO K.S (CHAVE, TEXTO) VALUES (1, 'a')",
      "UPDATE K.T SET NOME = 'três' WHERE ID = 2",
      "BEGIN K.NADA; END;",
  };
  std::size_t expected = 1;
  for (const char* write : writes) {
    SCOPED_TRACE(write);
    Execute(write);
    EXPECT_EQ(Rows(all), 2u);
    EXPECT_EQ(Rows(all), 2u);
    EXPECT_EQ(Sent(all), ++expected);
  }
  connection.EndSnapshot();
  // Outside a run every open is the server's.
  Rows(all);
  Rows(all);
  EXPECT_EQ(Sent(all), expected + 2);
  // A new run reads again.
  connection.BeginSnapshot();
  Rows(all);
  EXPECT_EQ(Sent(all), expected + 3);
  connection.EndSnapshot();
}

TEST_F(RunAnswersTest, ValuesTheClockAndFetchLimitsAreRespected) {
  connection.BeginSnapshot();
  const std::string byId = "SELECT * FROM K.T WHERE ID = :ID";
  EXPECT_EQ(Rows(byId, 1), 1u);
  EXPECT_EQ(Rows(byId, 3), 0u);
  EXPECT_EQ(Rows(byId, 1), 1u);
  EXPECT_EQ(Sent(byId), 2u) << "each value read once";
  const std::string clock = "SELECT SYSDATE FROM DUAL";
  Rows(clock);
  Rows(clock);
  EXPECT_EQ(Sent(clock), 2u) << "the clock is read every time";
  const std::string many = "SELECT * FROM K.M";
  EXPECT_EQ(Rows(many, 0, 10), 10u);
  EXPECT_EQ(Rows(many), 1500u) << "a part never stands for the whole";
  EXPECT_EQ(Rows(many, 0, 10), 10u);
  EXPECT_EQ(Sent(many), 3u);
  // A result of 1,500 values fits the run's budget: kept at its first open.
  EXPECT_EQ(Rows(many), 1500u);
  EXPECT_EQ(Sent(many), 3u);
  connection.EndSnapshot();
}

TEST_F(RunAnswersTest, AnswersAreTypedByTheMapRulesTheyWereReadUnder) {
  connection.BeginSnapshot();
  Query query(connection);
  query.SetSQL({"SELECT ID FROM K.T"});
  query.Open();
  EXPECT_EQ(query.FieldByName("ID").DataType(), FieldType::BCD);
  query.Close();
  connection.SetMapRules(DecimalsToNativeMapRules());
  query.Open();
  EXPECT_EQ(query.FieldByName("ID").DataType(), FieldType::Integer);
  EXPECT_EQ(query.FieldByName("ID").Value().VarType(), varInteger);
  connection.EndSnapshot();
}

TEST(AnswerKeyTest, TellsKindsAndValuesApart) {
  const auto key = [](Variant value) { return AnswerKey("SELECT :A", {{"A", std::move(value)}}); };
  EXPECT_NE(key(Variant::Integer(1)), key(Variant::Double(1)));
  EXPECT_NE(key(Variant::String("1")), key(Variant::Integer(1)));
  EXPECT_NE(key(Variant::Null()), key(Variant()));
  EXPECT_NE(key(Variant::String("a\x1e")), key(Variant::String("a")));
  EXPECT_NE(key(Variant::Int64(1LL << 60)), key(Variant::Int64((1LL << 60) + 1)));
  EXPECT_EQ(AnswerKey("S", {{"a", Variant::Integer(1)}}),
            AnswerKey("S", {{"A", Variant::Integer(1)}}));
  EXPECT_TRUE(ChangesByItself("select sysdate from dual"));
  EXPECT_TRUE(ChangesByItself("SELECT S.NEXTVAL FROM DUAL"));
  EXPECT_FALSE(ChangesByItself("SELECT DATA FROM K.T"));
}

}  // namespace
}  // namespace r10::db
