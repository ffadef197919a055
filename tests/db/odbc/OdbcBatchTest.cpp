// Rows sent as parameter arrays through the two real ODBC drivers: whatever
// the driver does with an array, the rows each driver leaves are those that
// the rows one by one would leave, a failing row is named with the
// server's words, and a link lost in the middle is a clear error after
// which the next use connects again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "OdbcHarness.h"
#include "db/Query.h"
#include "db/odbc/OdbcDriver.h"
#include "platform/Error.h"
#include "platform/FormatSettings.h"

namespace r10::db::odbc::testing {
namespace {

using ::testing::HasSubstr;

// `count` rows of (k, seq, txt, amount): txt "t<seq>" but where `texts`
// says otherwise (an empty text is a null).
ParamRows Rows(std::size_t count,
               const std::vector<std::pair<std::size_t, std::string>>& texts = {},
               IfFails onFailure = IfFails::Raise) {
  ParamRows rows;
  // Amounts go up in quarters, which a double holds exactly, so Seqs can compare them with ==: row
  // 3 carries 0.75.
  for (std::size_t i = 0; i < count; ++i) {
    std::string text = "t" + std::to_string(i);
    // Positions count from 0 and the last matching entry wins. {{2, ""}} leaves rows 0 and 1 as
    // they are and turns the third row's txt into a null.
    for (const auto& [at, replaced] : texts)
      if (at == i) text = replaced;
    rows.Append({{"k", Variant::Integer(7)},
                 {"seq", Variant::Integer(static_cast<std::int32_t>(i))},
                 {"txt", text.empty() ? Variant::Null() : Variant::UString(text)},
                 {"amount", Variant::Double(static_cast<double>(i) / 4)}},
                onFailure);
  }
  return rows;
}

// Since txt is not null, a null text from Rows becomes a row the server refuses. Table() drops and
// creates the table again, so a case that calls this in a loop starts each pass with an empty one.
std::string ListTable(Harness& h) {
  return h.Table("odbc_list",
                 "k integer not null, seq integer not null, txt varchar(20) not null, "
                 "amount double precision");
}

// The parameter names have to match the ones that Rows gives each value.
std::string Insert(const std::string& table) {
  return "INSERT INTO " + table + " (k, seq, txt, amount) VALUES (:k, :seq, :txt, :amount)";
}

// The table's sequence numbers in order, and its texts.
std::vector<int> Seqs(Connection& c, const std::string& table) {
  // Besides collecting seq, this checks that txt and amount still belong to their row, so values
  // shifted between rows of an array would show. It therefore fits only tables whose surviving
  // rows kept their "t<seq>" text.
  Query q(c);
  q.SetSQL({"SELECT seq, txt, amount FROM " + table + " ORDER BY seq"});
  q.Open();
  std::vector<int> seqs;
  for (q.First(); !q.Eof(); q.Next()) {
    const int seq = q.FieldByName("seq").AsInteger();
    EXPECT_EQ(q.FieldByName("txt").AsString(), "t" + std::to_string(seq));
    EXPECT_EQ(q.FieldByName("amount").AsFloat(), seq / 4.0);
    seqs.push_back(seq);
  }
  return seqs;
}

// Half open: Range(0, 3) gives 0, 1, 2, and equal bounds give an empty list.
std::vector<int> Range(int from, int to) {
  std::vector<int> out;
  for (int i = from; i < to; ++i)
    out.push_back(i);
  return out;
}

void BatchesOfOneAndOfManyWriteEveryRowInOrder(Harness& h) {
  for (const std::size_t count : {std::size_t{1}, std::size_t{3}, std::size_t{50000}}) {
    SCOPED_TRACE(count);
    const std::string table = ListTable(h);
    DriverConnection& driver = h.Main().Handle();
    // Taken after ListTable, whose DROP and CREATE would otherwise be counted with the batch.
    const RoundTrips before = driver.Trips();
    const BatchResult result = driver.ExecuteBatch(Insert(table), Rows(count));
    EXPECT_TRUE(result.Skipped.empty());
    EXPECT_FALSE(result.Stopped);
    // The difference is fixed before Seqs runs, because its SELECT makes trips on the same
    // connection.
    const RoundTrips sent = driver.Trips() - before;
    EXPECT_EQ(Seqs(h.Main(), table), Range(0, static_cast<int>(count)));
    if (count > 1) {
      // A megabyte of values an execution: 50,000 rows of 58 bytes in three,
      // and their commit.
      EXPECT_EQ(sent, (RoundTrips{count == 3 ? 1 : 3, 0, 1, 0}));
    } else {
      // A single row is expected as one execution with no separate commit counted.
      EXPECT_EQ(sent, (RoundTrips{1, 0, 0, 0}));
    }
  }
}

// Row 2 of five has a null txt. Raise keeps rows 0 and 1 and never writes 3 and 4; Skip loses row
// 2 alone. Both outcomes are reported in the BatchResult and not thrown.
void ARefusedRowStopsTheBatchOrIsSkipped(Harness& h) {
  const struct {
    const char* Name;
    IfFails OnFailure;
    std::vector<int> Left;
  } cases[] = {
      {"raised: the rows before it stay", IfFails::Raise, {0, 1}},
      {"skipped: the others are written", IfFails::Skip, {0, 1, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string table = ListTable(h);
    const BatchResult result =
        h.Main().Handle().ExecuteBatch(Insert(table), Rows(5, {{2, ""}}, c.OnFailure));
    if (c.OnFailure == IfFails::Raise) {
      // An ASSERT, since the next lines read through Stopped and must not run when it is empty.
      ASSERT_TRUE(result.Stopped);
      EXPECT_EQ(result.Stopped->Row, 2u);
      EXPECT_THAT(result.Stopped->Message, HasSubstr("(SQLSTATE "));
      EXPECT_TRUE(result.Skipped.empty());
    } else {
      EXPECT_FALSE(result.Stopped);
      ASSERT_EQ(result.Skipped.size(), 1u);
      EXPECT_EQ(result.Skipped[0].Row, 2u);
    }
    EXPECT_EQ(Seqs(h.Main(), table), c.Left);
    // A row refused by the server must not be mistaken for a broken link.
    EXPECT_FALSE(h.Main().Handle().Lost());
  }
}

// Through the data-access layer, as the report writes a list in a run: the
// rows wait, and the read that follows sees every one of them.
void AListReadAtOnceAfterItsRowsSeesThemAll(Harness& h) {
  const std::string table = ListTable(h);
  Connection& c = h.Main();
  c.BeginSnapshot();
  Query clear(c);
  clear.SetSQL({"DELETE FROM " + table + " WHERE k = :k"});
  clear.ParamByName("k").SetAsInteger(7);
  clear.ExecSQL();
  Query insert(c);
  insert.SetSQL({Insert(table)});
  // Read after the DELETE has run, so that statement stays out of the counts below.
  const RoundTrips before = c.GetStatistics().Trips;
  for (int i = 0; i < 500; ++i) {
    insert.ParamByName("k").SetAsInteger(7);
    insert.ParamByName("seq").SetAsInteger(i);
    insert.ParamByName("txt").SetAsWideString("t" + std::to_string(i));
    insert.ParamByName("amount").SetAsFloat(i / 4.0);
    // ExecSQL answers 1 for a row that is still waiting and has not reached the server.
    EXPECT_EQ(insert.ExecSQL(), 1);
  }
  EXPECT_EQ(c.GetStatistics().Trips, before) << "the rows wait";
  // Opening the SELECT on the same connection is what sends the 500 waiting rows, ahead of the
  // read itself.
  EXPECT_EQ(Seqs(c, table), Range(0, 500));
  const RoundTrips sent = c.GetStatistics().Trips - before;
  EXPECT_EQ(sent.Executions, 2) << "the rows' array and the read";
  EXPECT_EQ(sent.Commits, 1);
  c.EndSnapshot();
}

void ALinkLostInTheMiddleOfABatchIsAClearErrorAndTheNextUseConnects(Harness& h) {
  const std::string table = ListTable(h);
  // Counts connections. The callback holds it by reference, so it is declared before the
  // connection and outlives it.
  int setUps = 0;
  auto c = h.Connect();
  c->SetAfterConnect([&](Connection&) { ++setUps; });
  // Opening here brings setUps to 1, so a later 2 can only mean a second connection.
  c->Open();
  // The server ends the session when the row 'stop' is written.
  const std::string insert =
      "INSERT INTO " + table +
      " (k, seq, txt, amount) VALUES (:k, :seq, CASE WHEN :txt = 'stop' THEN "
      "CAST(end_session_here() AS varchar) ELSE :txt END, :amount)";
  // Stays empty if nothing is thrown, and the check on the message then fails.
  std::string error;
  try {
    // Rows 0 to 5 are ordinary and row 6 ends the session. Even under Skip this has to throw: a
    // lost link is no row to be skipped.
    c->Handle().ExecuteBatch(insert, Rows(10, {{6, "stop"}}, IfFails::Skip));
  } catch (const Error& e) {
    error = e.what();
  }
  EXPECT_THAT(error, HasSubstr("A conexão com o banco de dados foi perdida"));
  // Either the handle still reports the loss, or the connection has already been made again, which
  // setUps shows.
  EXPECT_TRUE(c->Handle().Lost() || setUps == 2);
  Query q(*c);
  q.SetSQL({"SELECT count(*) AS n FROM " + table});
  q.Open();
  EXPECT_EQ(setUps, 2) << "the next use connected again";
  EXPECT_EQ(q.FieldByName("n").AsInteger(), 0) << "the array's transaction was never committed";
}

// One entry of the table below; cases with NeedsServer set run on PostgreSQL alone.
struct Case {
  const char* Name;
  bool NeedsServer;
  void (*Body)(Harness&);
};

// The test parameters are pointers into this array, so it has to live as long as the tests do.
const Case kCases[] = {
    {"BatchesOfOneAndOfManyWriteEveryRowInOrder", false, BatchesOfOneAndOfManyWriteEveryRowInOrder},
    {"ARefusedRowStopsTheBatchOrIsSkipped", false, ARefusedRowStopsTheBatchOrIsSkipped},
    {"AListReadAtOnceAfterItsRowsSeesThemAll", false, AListReadAtOnceAfterItsRowsSeesThemAll},
    {"ALinkLostInTheMiddleOfABatchIsAClearErrorAndTheNextUseConnects", true,
     ALinkLostInTheMiddleOfABatchIsAClearErrorAndTheNextUseConnects},
};

using Run_ = std::tuple<Backend, const Case*>;

// Three cases run on both drivers and one on PostgreSQL only: 3 + 4 = 7 runs.
std::vector<Run_> AllRuns() {
  std::vector<Run_> runs;
  for (const Backend backend : {Backend::SQLite, Backend::PostgreSQL})
    for (const Case& c : kCases)
      if (!c.NeedsServer || backend == Backend::PostgreSQL) runs.emplace_back(backend, &c);
  return runs;
}

class OdbcBatchTest : public ::testing::TestWithParam<Run_> {
 protected:
  void SetUp() override { platform::LibraryFormatSettings() = platform::FormatSettings{}; }
  void TearDown() override { platform::LibraryFormatSettings() = saved_; }

 private:
  // Initialised when the fixture is constructed, before SetUp replaces the library-wide settings,
  // so TearDown puts back what was there before.
  platform::FormatSettings saved_ = platform::LibraryFormatSettings();
};

// The harness lives for one run, and its destructor drops the tables that the case made through
// Table().
TEST_P(OdbcBatchTest, Case) {
  Harness harness(std::get<0>(GetParam()));
  std::get<1>(GetParam())->Body(harness);
}

// The driver's prefix keeps the names distinct when one case runs on both, and GoogleTest accepts
// only letters, digits and underscores here.
std::string RunName(const ::testing::TestParamInfo<Run_>& run) {
  return std::string(std::get<0>(run.param) == Backend::SQLite ? "SQLite_" : "PostgreSQL_") +
         std::get<1>(run.param)->Name;
}

INSTANTIATE_TEST_SUITE_P(Drivers, OdbcBatchTest, ::testing::ValuesIn(AllRuns()), RunName);

}  // namespace
}  // namespace r10::db::odbc::testing
