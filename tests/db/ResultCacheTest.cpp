// Re-opening the same statement with the same values while nothing has
// changed is answered from the connection's result cache; any change that
// could alter the answer runs the statement again. Writes of the session's
// own tables share one transaction.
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

class ResultCacheTest : public ::testing::Test {
 protected:
  ResultCacheTest() {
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
  std::size_t Hits() { return Native().ResultCacheHits(); }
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

TEST_F(ResultCacheTest, ARepeatedOpenIsAnsweredAgainOnlyWhileNothingChanged) {
  const std::string all = "SELECT * FROM K.T";
  // A small result is kept at once and answers the repeats.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(Count(all), 2u);
  EXPECT_EQ(Hits(), 2u);

  Execute("INSERT INTO K.T (ID, NOME) VALUES (3, 'tres')");  // a change on this connection
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(Count(all), 3u);
  EXPECT_EQ(Hits(), 4u);

  Execute("BEGIN K.NADA; END;");  // a procedure may change the session
  EXPECT_EQ(Count(all), 3u);
  EXPECT_EQ(Hits(), 4u);

  ASSERT_TRUE(OtherWrites("DELETE FROM \"K.T\" WHERE ID = 3"));  // another connection's commit
  EXPECT_EQ(Count(all), 2u);
  EXPECT_EQ(Hits(), 4u);
}

TEST_F(ResultCacheTest, ALargerResultIsKeptOnlyOnceItIsAskedForAgain) {
  const std::string many = "SELECT * FROM K.M";
  // The first open is only noted; the repeat keeps its rows; the next is answered.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(Count(many), 1500u);
  EXPECT_EQ(Hits(), 1u);
  Execute("INSERT INTO K.M (ID) VALUES (1501)");
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(Count(many), 1501u);
  EXPECT_EQ(Hits(), 1u);
}

TEST_F(ResultCacheTest, ParameterValuesAndTheClockAreRespected) {
  const std::string one = "SELECT * FROM K.T WHERE ID = :ID";
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Count(one, 1), 1u);
    EXPECT_EQ(Count(one, 5), 0u);
  }
  EXPECT_EQ(Hits(), 4u);
  const std::string now = "SELECT SYSDATE FROM DUAL";
  for (int i = 0; i < 3; ++i)
    Count(now);
  EXPECT_EQ(Hits(), 4u) << "a statement reading the clock always runs";
}

TEST_F(ResultCacheTest, SessionRowsAnswerAgainWhenTheyAreBackAsTheyWere) {
  const std::string keys = "SELECT COUNT(*) N, SUM(CHAVE) S FROM K.S WHERE CHAVE = 2";
  Execute("INSERT INTO K.S (CHAVE, TEXTO) VALUES (2, 'filtro')");
  for (int i = 0; i < 3; ++i)
    Count(keys);
  EXPECT_EQ(Hits(), 2u);

  // Rows of another key come and go, as a legend's scratch rows do.
  Execute("INSERT INTO K.S (CHAVE, TEXTO) VALUES (5, 'MI')");
  Count(keys);
  EXPECT_EQ(Hits(), 2u) << "the session's rows differ";
  Execute("DELETE K.S WHERE CHAVE = 5");
  Count(keys);
  EXPECT_EQ(Hits(), 3u) << "the same rows again";

  // The same values in a new row are other rows (their order may differ).
  Execute("INSERT INTO K.S (CHAVE, TEXTO) VALUES (7, 'outro')");
  Execute("DELETE K.S WHERE CHAVE = 2");
  Execute("INSERT INTO K.S (CHAVE, TEXTO) VALUES (2, 'filtro')");
  Execute("DELETE K.S WHERE CHAVE = 7");
  Count(keys);
  EXPECT_EQ(Hits(), 3u);
}

TEST_F(ResultCacheTest, ALargeScratchListIsSummedOnlyWhenARepeatMayNeedIt) {
  const std::string light = "SELECT COUNT(*) N FROM K.S WHERE CHAVE = 2";
  const std::string heavy =
      "SELECT COUNT(*) N FROM K.M A, K.M B WHERE A.ID <= 20 "
      "AND B.ID NOT IN (SELECT CHAVE FROM K.S WHERE CHAVE = 9)";
  const std::string one = "SELECT * FROM K.T WHERE ID = :ID";
  Execute("INSERT INTO K.S (CHAVE, TEXTO) VALUES (2, 'filtro')");
  Count(light);
  Count(heavy);
  EXPECT_EQ(Hits(), 0u);

  // A whole day's list, as a legend writes it, then statements no other
  // state has seen, twice each: answered again without summing the list.
  Execute("INSERT INTO K.S (CHAVE, TEXTO) SELECT 5, 'MI' FROM K.M");
  const std::size_t sums = Native().SessionDigestSums();
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(Count(one, 1), 1u);
  EXPECT_EQ(Hits(), 1u);
  EXPECT_EQ(Native().SessionDigestSums(), sums);

  // Statements asked for before the list: only the sums could tell. A
  // light one runs again rather than sum the list; for a heavy one the list
  // is summed (here in vain), once for the state.
  Count(light);
  EXPECT_EQ(Native().SessionDigestSums(), sums);
  Count(heavy);
  Count(heavy);
  EXPECT_EQ(Native().SessionDigestSums(), sums + 1);
  EXPECT_EQ(Hits(), 2u);

  // The list gone, the first state's answers are given again.
  Execute("DELETE K.S WHERE CHAVE = 5");
  Count(light);
  Count(heavy);
  EXPECT_EQ(Hits(), 4u);
  // The list written again, row for row: the heavy answer kept with it.
  Execute("INSERT INTO K.S (CHAVE, TEXTO) SELECT 5, 'MI' FROM K.M");
  Count(heavy);
  EXPECT_EQ(Hits(), 5u);
  // Other values in the same rows are another state.
  Execute("DELETE K.S WHERE CHAVE = 5");
  Execute("INSERT INTO K.S (CHAVE, TEXTO) SELECT 5, 'MJ' FROM K.M");
  Count(heavy);
  EXPECT_EQ(Hits(), 5u);
}

TEST_F(ResultCacheTest, ARunThatReadsNoSessionTableIsAnsweredAcrossTheirWrites) {
  driver->RegisterFunction(
      "K.UM", sqlite::ValueKind::Number,
      [](sqlite::Session&, const std::vector<Variant>&) { return Variant::Int64(1); });
  driver->RegisterFunction(
      "K.DOIS", sqlite::ValueKind::Number,
      [](sqlite::Session&, const std::vector<Variant>&) { return Variant::Int64(2); },
      sqlite::FunctionReads::StoredTablesOnly);
  connection.Close();
  connection.Open();
  // The scratch list is read only when :F is 1, as the report's filters.
  const std::string filtered =
      "SELECT ID FROM K.T WHERE ((:F = 1) AND (ID IN (SELECT CHAVE FROM K.S))) OR (:F = 0)";
  const auto rows = [&](const std::string& sql, const Variant& f) {
    Query query(connection);
    query.SetSQL({sql});
    if (f.IsNull()) {
      query.ParamByName("F").Clear();
    } else if (f.IsText()) {
      query.ParamByName("F").SetAsString(f.AsString());
    } else {
      query.ParamByName("F").SetAsInteger(f.AsInteger());
    }
    query.Open();
    return query.RecordCount();
  };
  const struct {
    const char* Name;
    std::string Sql;
    Variant F;
    bool AnsweredAgain;
  } cases[] = {
      {"the list left out", filtered, Variant::Integer(0), true},
      {"the list read", filtered, Variant::Integer(1), false},
      {"no value: not judged", filtered, Variant::Null(), false},
      {"a text: not judged", filtered, Variant::String("0"), false},
      {"a registered function may read it",
       "SELECT ID FROM K.T WHERE (((:F = 1) AND (ID IN (SELECT CHAVE FROM K.S))) OR (:F = 0)) "
       "AND K.UM = 1",
       Variant::Integer(0), false},
      {"a function that reads only stored tables",
       "SELECT ID FROM K.T WHERE (((:F = 1) AND (ID IN (SELECT CHAVE FROM K.S))) OR (:F = 0)) "
       "AND K.DOIS = 2",
       Variant::Integer(0), true},
      {"no session table at all", "SELECT ID FROM K.T WHERE :F = 0", Variant::Integer(0), true},
  };
  int key = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Execute("INSERT INTO K.S (CHAVE, TEXTO) VALUES (1, 'um')");
    const std::size_t first = rows(c.Sql, c.F);
    const std::size_t hits = Hits();
    Execute("INSERT INTO K.S (CHAVE, TEXTO) VALUES (" + std::to_string(++key) + ", 'outro')");
    EXPECT_EQ(rows(c.Sql, c.F), first);
    EXPECT_EQ(Hits(), hits + (c.AnsweredAgain ? 1 : 0));
    Execute("DELETE K.S");
  }
  // Read, the list's changes are answered: ID 2 joins it.
  Execute("INSERT INTO K.S (CHAVE, TEXTO) VALUES (1, 'um')");
  EXPECT_EQ(rows(filtered, Variant::Integer(1)), 1u);
  Execute("INSERT INTO K.S (CHAVE, TEXTO) VALUES (2, 'dois')");
  EXPECT_EQ(rows(filtered, Variant::Integer(1)), 2u);
}

TEST_F(ResultCacheTest, TheSessionsLanguageSettingsArePartOfTheState) {
  const auto text = [&] {
    Query query(connection);
    query.SetSQL({"SELECT TO_CHAR(1.5, 'FM0D0') T FROM K.T WHERE ID = 1"});
    query.Open();
    return query.FieldByName("T").AsString();
  };
  EXPECT_EQ(text(), "1.5");
  EXPECT_EQ(text(), "1.5");
  EXPECT_EQ(Hits(), 1u);
  // However the settings change (here by hand, as a test may), kept
  // answers written in the old ones are not given.
  Native().GetSession().Numeric = {',', '.'};
  EXPECT_EQ(text(), "1,5");
  Native().GetSession().Numeric = {'.', ','};
  EXPECT_EQ(text(), "1.5");
  EXPECT_EQ(Hits(), 2u) << "the first settings' answer again";
}

TEST_F(ResultCacheTest, ValuesComeInTheirFieldsKindsUnderTheMapRulesOfTheirRun) {
  // The driver gives a typed column's values as the caller's field holds
  // them; an answer kept under other rules is never given.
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

TEST_F(ResultCacheTest, ASessionWriteThatFailsKeepsTheWritesBeforeIt) {
  Execute("INSERT INTO K.S (CHAVE, TEXTO) VALUES (1, 'a')");
  EXPECT_THROW(Execute("INSERT INTO K.S (CHAVE, TEXTO) VALUES (NULL, 'b')"), Error);
  Execute("INSERT INTO K.S (CHAVE, TEXTO) VALUES (3, 'c')");
  Execute("ROLLBACK");  // every statement counts as committed
  EXPECT_EQ(Count("SELECT * FROM K.S"), 2u);
}

TEST_F(ResultCacheTest, PendingSessionWritesHoldNoLockOnTheStoredTables) {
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

TEST_F(ResultCacheTest, TheConnectionCountsWhatItWasSentAnsweredOrNot) {
  const Connection::Statistics before = connection.GetStatistics();
  for (int i = 0; i < 3; ++i)
    Count("SELECT * FROM K.T");  // answered from the result kept at the first
  Execute("INSERT INTO K.S (CHAVE, TEXTO) VALUES (5, 'MI')");
  EXPECT_THROW(Execute("INSERT INTO K.S (CHAVE, TEXTO) VALUES (NULL, 'b')"), Error);
  const Connection::Statistics& after = connection.GetStatistics();
  EXPECT_EQ(after.Opens - before.Opens, 3);
  EXPECT_EQ(after.Executes - before.Executes, 1) << "a refused statement is not counted";
}

TEST_F(ResultCacheTest, AFetchLimitGivesTheFirstRowsAndNeverStandsForTheWholeResult) {
  Query query(connection);
  query.SetSQL({"SELECT ID, NOME FROM K.T ORDER BY ID"});
  const auto rows = [&](std::size_t limit) {
    query.Close();
    query.SetMaxRows(limit);
    query.Open();
    return query.RecordCount();
  };
  EXPECT_EQ(rows(0), 2u);
  EXPECT_EQ(rows(0), 2u);  // kept
  EXPECT_EQ(rows(1), 1u);
  EXPECT_EQ(query.FieldCount(), 2u) << "the fields are all there";
  EXPECT_EQ(query.FieldByName("NOME").AsString(), "um");
  EXPECT_EQ(rows(0), 2u);
  EXPECT_EQ(rows(1), 1u);
  EXPECT_EQ(rows(5), 2u);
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
}

}  // namespace
}  // namespace r10::db
