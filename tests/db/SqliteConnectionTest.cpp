// The embedded engine's connection as the layer meets it: writes of the
// session's own tables share one transaction, a write that fails is undone
// alone, values come in their fields' kinds, the session's settings write
// every answer, and the rows are packed value for value.
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "db/Connection.h"
#include "db/PackedRows.h"
#include "db/Query.h"
#include "db/sqlite/SqliteDriver.h"
#include "platform/Error.h"
#include "support/TempFolder.h"

namespace r10::db {
namespace {

class SqliteConnectionTest : public ::testing::Test {
 protected:
  SqliteConnectionTest() {
    file = folder.Text() + "cache.db";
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
    driver->RegisterProcedure("K.NADA", [](sqlite::Session&, const std::vector<Variant>&) {});
    driver->SetConnectionHook([](sqlite::SqliteConnection& c) {
      c.ExecuteNative("CREATE TEMP TABLE \"K.S\" (CHAVE NUMBER(3) NOT NULL, TEXTO VARCHAR2(10))");
    });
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
  sqlite::SqliteConnection& Native() {
    return static_cast<sqlite::SqliteConnection&>(connection.Handle());
  }
  // Another connection's write of the stored table; false when refused.
  bool OtherWrites(const char* sql) {
    sqlite3* other = nullptr;
    sqlite3_open(file.c_str(), &other);
    const bool done = sqlite3_exec(other, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(other);
    return done;
  }

  test::TempFolder folder;
  std::string file;
  std::shared_ptr<sqlite::SqliteDriver> driver = std::make_shared<sqlite::SqliteDriver>();
  Connection connection{"C"};
};

TEST_F(SqliteConnectionTest, EveryAnswerIsWrittenInTheSessionsLanguageSettings) {
  const auto text = [&] {
    Query query(connection);
    query.SetSQL({"SELECT TO_CHAR(1.5, 'FM0D0') T FROM K.T WHERE ID = 1"});
    query.Open();
    return query.FieldByName("T").AsString();
  };
  EXPECT_EQ(text(), "1.5");
  // However the settings change (here by hand, as a test may), the next
  // answer is written in them.
  Native().GetSession().Numeric = {',', '.'};
  EXPECT_EQ(text(), "1,5");
  Native().GetSession().Numeric = {'.', ','};
  EXPECT_EQ(text(), "1.5");
}

TEST_F(SqliteConnectionTest, ValuesComeInTheirFieldsKindsUnderTheMapRulesOfTheirRun) {
  // The driver gives a typed column's values as the caller's field holds
  // them, under the rules of the moment.
  const auto read = [&] {
    Query query(connection);
    query.SetSQL({"SELECT ID, NOME FROM K.T ORDER BY ID"});
    query.Open();
    query.Last();
    return std::pair{query.FieldByName("ID").DataType(), query.FieldByName("ID").Value()};
  };
  const auto kinds = [&] {
    const ResultSet result = Native().Open("SELECT ID, NOME FROM K.T ORDER BY ID", {}, 0);
    std::vector<std::uint16_t> found;
    for (std::size_t r = 0; r < result.Rows.size(); ++r)
      for (const Variant& value : result.Rows.Row(r))
        found.push_back(value.VarType());
    return found;
  };
  EXPECT_EQ(read(), std::pair(FieldType::BCD, Variant::Double(2)));
  EXPECT_EQ(read(), std::pair(FieldType::BCD, Variant::Double(2)));
  EXPECT_EQ(kinds(), (std::vector<std::uint16_t>{varDouble, varString, varDouble, varString}));
  connection.SetMapRules(DecimalsToNativeMapRules());
  EXPECT_EQ(read(), std::pair(FieldType::Integer, Variant::Integer(2)));
  EXPECT_EQ(kinds(), (std::vector<std::uint16_t>{varInteger, varString, varInteger, varString}));
  connection.SetMapRules({});
  EXPECT_EQ(read(), std::pair(FieldType::BCD, Variant::Double(2)));
}

TEST_F(SqliteConnectionTest, ASessionWriteThatFailsKeepsTheWritesBeforeIt) {
  Execute("INSERT INTO K.S (CHAVE, TEXTO) VALUES (1, 'a')");
  EXPECT_THROW(Execute("INSERT INTO K.S (CHAVE, TEXTO) VALUES (NULL, 'b')"), Error);
  Execute("INSERT INTO K.S (CHAVE, TEXTO) VALUES (3, 'c')");
  Execute("ROLLBACK");  // every statement counts as committed
  EXPECT_EQ(Count("SELECT * FROM K.S"), 2u);
}

TEST_F(SqliteConnectionTest, PendingSessionWritesHoldNoLockOnTheStoredTables) {
  for (int i = 0; i < 3; ++i)
    Execute("INSERT INTO K.S (CHAVE, TEXTO) VALUES (5, 'MI')");
  EXPECT_EQ(sqlite3_txn_state(Native().Native(), "main"), SQLITE_TXN_NONE);
  EXPECT_TRUE(OtherWrites("INSERT INTO \"K.T\" VALUES (9, 'nove')"));
  // A stored-table write commits them on its way.
  Execute("UPDATE K.T SET NOME = 'NOVE' WHERE ID = 9");
  EXPECT_NE(sqlite3_get_autocommit(Native().Native()), 0);
  EXPECT_EQ(Count("SELECT * FROM K.S"), 3u);
  EXPECT_EQ(Count("SELECT * FROM K.T"), 3u);
}

TEST_F(SqliteConnectionTest, TheConnectionCountsWhatItsQueriesAskedFor) {
  const Connection::Statistics before = connection.GetStatistics();
  for (int i = 0; i < 3; ++i)
    Count("SELECT * FROM K.T");
  Execute("INSERT INTO K.S (CHAVE, TEXTO) VALUES (5, 'MI')");
  EXPECT_THROW(Execute("INSERT INTO K.S (CHAVE, TEXTO) VALUES (NULL, 'b')"), Error);
  const Connection::Statistics& after = connection.GetStatistics();
  EXPECT_EQ(after.Opens - before.Opens, 3);
  EXPECT_EQ(after.Executes - before.Executes, 1) << "a refused statement is not counted";
}

TEST_F(SqliteConnectionTest, AFetchLimitGivesTheFirstRowsAndNeverStandsForTheWholeResult) {
  Query query(connection);
  query.SetSQL({"SELECT ID, NOME FROM K.T ORDER BY ID"});
  const auto rows = [&](std::size_t limit) {
    query.Close();
    query.SetMaxRows(limit);
    query.Open();
    return query.RecordCount();
  };
  EXPECT_EQ(rows(0), 2u);
  EXPECT_EQ(rows(1), 1u);
  EXPECT_EQ(query.FieldCount(), 2u) << "the fields are all there";
  EXPECT_EQ(query.FieldByName("NOME").AsString(), "um");
  EXPECT_EQ(rows(0), 2u);
  EXPECT_EQ(rows(1), 1u);
  EXPECT_EQ(rows(5), 2u);
}

// The session's tables and sorts live in the system's temporary folder: a
// full one is said to be so (here the temporary database held to ten pages).
TEST_F(SqliteConnectionTest, AFullTemporaryFolderIsNamedAsTheCause) {
  Native().ExecuteNative("PRAGMA temp.max_page_count = 10");
  std::string error;
  try {
    for (int i = 0; i < 2000; ++i)
      Execute("INSERT INTO K.S (CHAVE, TEXTO) VALUES (1, 'texto longo de linha')");
  } catch (const Error& e) {
    error = e.what();
  }
  EXPECT_EQ(error.find("Não há espaço livre em disco para o trabalho da consulta: a pasta "
                       "temporária do sistema"),
            0u)
      << error;
}

TEST(PackedRowsTest, RowsComeBackValueForValue) {
  // Every payload, kinds that share one (dates and doubles, the three
  // string kinds), empty texts and bytes, long texts and ragged rows.
  const std::vector<std::vector<Variant>> rows = {
      {Variant(), Variant::Null(), Variant::Smallint(-7), Variant::Int64(-(1LL << 62)),
       Variant::Double(0.1), Variant::Date(45572.5), Variant::Currency(12.34)},
      {Variant::String(""), Variant::String("Câmara"), Variant::UString(std::string(300, 'x')),
       Variant::OleStr("ole"), Variant::ByteArray({}), Variant::ByteArray({0, 255, 128})},
      {},
      {Variant::Boolean(true)},
  };
  PackedRows packed;
  EXPECT_TRUE(packed.empty());
  for (const auto& row : rows)
    packed.Append(row);
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(packed.Row(i), rows[i]) << i;
  const PackedRows copy = packed;  // a kept answer handed out again
  for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
    std::string bytes;
    AppendPackedRow(bytes, rows[i]);
    EXPECT_EQ(packed.RowBytes(i), bytes) << i;
  }
  PackedRows cut = packed;
  cut.Truncate(2);
  ASSERT_EQ(cut.size(), 2u);
  cut.Append(rows[3]);
  EXPECT_EQ(cut.Row(2), rows[3]);
  EXPECT_EQ(cut.Row(1), rows[1]);

  // A data set's rows, one of them edited in place.
  const std::vector<Variant> edited = {Variant::String("editada"), Variant::Null()};
  packed.Replace(1, edited);
  packed.Shrink();
  ASSERT_EQ(packed.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(packed.Row(i), i == 1 ? edited : rows[i]) << i;
  EXPECT_THROW(packed.Replace(rows.size(), edited), std::out_of_range);
  EXPECT_EQ(packed.Row(3), rows[3]) << "a refused edit changes nothing";
  EXPECT_EQ(copy.Row(1), rows[1]) << "the copy keeps its own rows";
  // A replaced row's bytes lie apart; it still ends where it ends.
  std::string bytes;
  AppendPackedRow(bytes, edited);
  EXPECT_EQ(packed.RowBytes(1), bytes);
  EXPECT_EQ(packed.RowBytes(0), copy.RowBytes(0));
}

}  // namespace
}  // namespace r10::db
