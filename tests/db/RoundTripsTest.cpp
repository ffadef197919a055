// What a server would be sent, counted where the layer meets the driver: the
// block sizes both drivers fetch by, and the embedded engine's count of its
// executions, fetches and commits as a server would see them.
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "db/Connection.h"
#include "db/Query.h"
#include "db/RoundTrips.h"
#include "db/sqlite/SqliteDriver.h"
#include "support/TempFolder.h"

namespace r10::db {
namespace {

// Checks the round-trip arithmetic first on its own and then through a real connection. Hand-built
// column lists go through FetchBlockRows to get a block size, and plain row counts go through
// FetchCalls to get the number of fetches. The last test runs queries against a temporary SQLite
// file and compares the change in the connection's Trips around each action with an expected
// RoundTrips. Its cases share one connection, so only differences between two readings mean
// anything.
ColumnDesc Column(DataType type, int size = 0) {
  ColumnDesc column;
  column.Type = type;
  column.Size = size;
  return column;
}

// A text of declared size n costs 2 * (2 * n + 1) + 8 bytes, so 10 gives 50 and 4,000 gives
// 16,010. Numbers and dates cost 8 + 8, plus 8 a row.
TEST(RoundTripsTest, BlocksAreSizedByBytesAndLongValuesComeRowByRow) {
  const struct {
    const char* Name;
    std::vector<ColumnDesc> Columns;
    // Zero means no block at all, so rows come singly. One long or unsized column is enough to
    // force this on the whole row, as the number beside the blob shows.
    std::size_t Rows;
  } cases[] = {
      {"one number: 16 bytes a row", {Column(DataType::Int32)}, kFetchBlockBytes / 16},
      {"a date and a text of 10: 24 + 50 bytes",
       {Column(DataType::DateTime), Column(DataType::AnsiString, 10)},
       kFetchBlockBytes / 74},
      {"a text of 4,000 still fits a block",
       {Column(DataType::WideString, 4000)},
       kFetchBlockBytes / 16010},
      {"a longer text is read row by row", {Column(DataType::WideString, 4001)}, 0},
      {"a text of unknown length too", {Column(DataType::AnsiString, 0)}, 0},
      {"a blob too", {Column(DataType::Int64), Column(DataType::Blob)}, 0},
      {"rows wider than a block still come one per block",
       std::vector<ColumnDesc>(70, Column(DataType::WideString, 4000)), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(FetchBlockRows(c.Columns), c.Rows);
  }
}

// Without a limit, only a short or empty block tells the caller that the rows are over: 100 rows
// in blocks of 100 take a second, empty call, while 99 take one. Reaching the limit ends the fetch
// by itself, so 10 rows with a limit of 10 take one call.
TEST(RoundTripsTest, AFullLastBlockTakesOneCallMoreAndALimitNone) {
  const struct {
    // A Block of 0 fetches row by row, so 3 rows take 4 calls, the last finding the end. A MaxRows
    // of 0 sets no limit.
    std::size_t Rows, Block, MaxRows;
    std::int64_t Calls;
  } cases[] = {
      {0, 100, 0, 1},   {1, 100, 0, 1},  {99, 100, 0, 1}, {100, 100, 0, 2},
      {250, 100, 0, 3}, {3, 0, 0, 4},    {1, 100, 1, 1},  {10, 100, 10, 1},
      {5, 100, 10, 1},  {50, 20, 50, 3}, {40, 20, 50, 3}, {0, 0, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Rows) + " rows, blocks of " + std::to_string(c.Block) +
                 ", at most " + std::to_string(c.MaxRows));
    EXPECT_EQ(FetchCalls(c.Rows, c.Block, c.MaxRows), c.Calls);
  }
  // The four counters add up to 11, 22, 33 and 44, hence the total of 110. Distinct values would
  // expose a field left out or swapped.
  RoundTrips a{1, 2, 3, 4};
  a += RoundTrips{10, 20, 30, 40};
  EXPECT_EQ(a.Total(), 110);
  EXPECT_EQ(a - (RoundTrips{10, 20, 30, 40}), (RoundTrips{1, 2, 3, 4}));
}

TEST(RoundTripsTest, TheEmbeddedEngineCountsWhatAServerWouldBeSent) {
  test::TempFolder folder;
  const std::string file = folder.Text() + "trips.db";
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  // LONGO holds a single character but is declared as 4,000, so the wide case fails if blocks are
  // sized by the stored values.
  sqlite3_exec(db,
               "CREATE TABLE \"K.M\" (ID NUMBER(6), NOME VARCHAR2(10), LONGO VARCHAR2(4000));"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
               "INSERT INTO \"K.M\" SELECT i, printf('%04d', i), 'x' FROM n;",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
  auto driver = std::make_shared<sqlite::SqliteDriver>();
  // The hook must be in place before Open, because a temporary table belongs to the connection
  // that creates it.
  driver->SetConnectionHook([](sqlite::SqliteConnection& c) {
    c.ExecuteNative("CREATE TEMP TABLE \"K.L\" (CHAVE NUMBER(3), TEXTO VARCHAR2(10))");
  });
  Connection connection("C");
  connection.SetDriver(driver);
  connection.SetDatabase(file);
  connection.Open();
  // The auto return type makes this a copy. A reference would follow the live counters and every
  // difference would be zero.
  const auto trips = [&] { return connection.GetStatistics().Trips; };
  const auto open = [&](const std::string& sql, std::size_t maxRows = 0) {
    Query query(connection);
    query.SetSQL({sql});
    query.SetMaxRows(maxRows);
    query.Open();
  };
  const auto execute = [&](const std::string& sql) {
    Query query(connection);
    query.SetSQL({sql});
    query.ExecSQL();
  };

  const struct {
    const char* Name;
    std::function<void()> Do;
    RoundTrips Expected;
  } cases[] = {
      // Blocks are sized by the declared lengths, as a server describes them:
      // 16 + 2 * (2 * 10 + 1) + 8 = 66 bytes a row, or 16 + 16,010 with a
      // text of 4,000 (65 rows a block).
      {"1,500 rows in one block", [&] { open("SELECT ID, NOME FROM K.M"); }, {1, 1, 0, 0}},
      {"1,500 wide rows in 24 blocks", [&] { open("SELECT ID, LONGO FROM K.M"); }, {1, 24, 0, 0}},
      {"no row", [&] { open("SELECT ID FROM K.M WHERE ID < 0"); }, {1, 1, 0, 0}},
      {"the first row only", [&] { open("SELECT ID FROM K.M", 1); }, {1, 1, 0, 0}},
      {"a write", [&] { execute("INSERT INTO K.L (CHAVE, TEXTO) VALUES (1, 'a')"); }, {1, 0, 0, 0}},
      {"a commit", [&] { execute("COMMIT"); }, {0, 0, 1, 0}},
      {"a list of three rows in a run: its clear, then one array and its commit",
       [&] {
         // The three inserts differ only in TEXTO and count as one execution, which with the
         // delete makes two. EndSnapshot belongs inside the action so that the commit is counted
         // before the second reading.
         connection.BeginSnapshot();
         execute("DELETE K.L WHERE CHAVE = 2");
         Query insert(connection);
         insert.SetSQL({"INSERT INTO K.L (CHAVE, TEXTO) VALUES (2, :TEXTO)"});
         for (const char* text : {"a", "b", "c"}) {
           insert.ParamByName("TEXTO").SetAsString(text);
           insert.ExecSQL();
         }
         connection.EndSnapshot();
       },
       {2, 0, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const RoundTrips before = trips();
    c.Do();
    EXPECT_EQ(trips() - before, c.Expected);
  }
  // A closed connection's round trips stay counted.
  const RoundTrips before = trips();
  connection.Close();
  EXPECT_EQ(trips(), before);
}

}  // namespace
}  // namespace r10::db
