// A statement read ahead on the driver's worker answers the open that follows
// only while it is the answer that open would read; otherwise the open runs
// it, as without a worker. The worker here holds its tasks until the test
// runs them on a thread of their own.
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <vector>

#include "db/Connection.h"
#include "db/Query.h"
#include "db/sqlite/SqliteDriver.h"
#include "platform/Error.h"
#include "support/TempFolder.h"

namespace r10::db {
namespace {

// Checks when a result read in advance on a worker session may answer a later Open, and when the
// open must run the statement itself. In a typical test ReadAhead posts a task to the held worker,
// RunAll runs it, and Open is then judged by its rows and by ReadAheadHits. Since nothing runs
// until the test says so, a change can be placed exactly between the read and the open. The
// fixture shares one file, driver, worker and connection, so a task left behind by one step shows
// up in the next task count.
class HeldWorker : public Worker {
 public:
  void Post(std::function<void()> task) override { tasks.push_back(std::move(task)); }
  // Runs the tasks in posting order on one new thread and joins it, so a test can look at the
  // outcome without racing the reads. Clearing the list makes the next count cover just what was
  // posted since. A task must not post another one, as that would grow the vector while it is
  // being walked.
  void RunAll() {
    std::thread thread([this] {
      for (const auto& task : tasks)
        task();
    });
    thread.join();
    tasks.clear();
  }
  std::vector<std::function<void()>> tasks;
};

constexpr const char* kRows = "SELECT ID, NOME FROM K.T WHERE ID >= :ID ORDER BY ID";

class ReadAheadTest : public ::testing::Test {
 public:
  // The file gets its table before the connection opens it, and the hook, routines and worker are
  // set before Open, so that the first session is counted too: sessions is 1 when a test starts.
  ReadAheadTest() {
    file = folder.Text() + "plant.db";
    // The quotes make K.T one table name with a dot in it; unquoted, SQLite would look for table T
    // in an attached database K.
    Native(file,
           "CREATE TABLE \"K.T\" (ID NUMBER(6), NOME VARCHAR2(10));"
           "INSERT INTO \"K.T\" VALUES (1, 'um'), (2, 'dois');");
    // A SQLite temporary table belongs to one session, so K.S has to be made again in each new
    // one.
    driver->SetConnectionHook([this](sqlite::SqliteConnection& c) {
      ++sessions;
      c.ExecuteNative("CREATE TEMP TABLE \"K.S\" (TEXTO VARCHAR2(10))");
    });
    // The value is kept in the session that ran the call. A read on another session can return it
    // only if that state is carried over.
    driver->RegisterProcedure("K.DEFINE", [](sqlite::Session& s, const std::vector<Variant>& a) {
      s.Values["K.V"] = a.at(0);
    });
    driver->RegisterFunction(
        "K.VALOR", sqlite::ValueKind::Number,
        [](sqlite::Session& s, const std::vector<Variant>&) {
          const auto found = s.Values.find("K.V");
          return found == s.Values.end() ? Variant::Null() : found->second;
        },
        sqlite::FunctionReads::StoredTablesOnly);
    // Gives a statement that prepares but raises once a row is computed.
    driver->RegisterFunction(
        "K.FALHA", sqlite::ValueKind::Number,
        [](sqlite::Session&, const std::vector<Variant>&) -> Variant {
          throw Error("ORA-20001: falhou");
        },
        sqlite::FunctionReads::StoredTablesOnly);
    driver->SetWorker(worker);
    connection.SetDriver(driver);
    connection.SetDatabase(file);
    connection.Open();
  }

  // The connection closes first, so that a task posted by Close is dropped with the others.
  ~ReadAheadTest() override {
    connection.Close();
    worker->tasks.clear();  // what they hold holds the driver
  }

  // Works through a plain SQLite connection of its own, so the driver sees the change as another
  // connection's commit. It returns void because ASSERT_EQ requires that.
  static void Native(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  // The cast holds because SetDriver was given the SQLite driver itself, with no wrapping driver
  // between.
  sqlite::SqliteConnection& Engine() {
    return static_cast<sqlite::SqliteConnection&>(connection.Handle());
  }
  // Every row as its fields' texts joined by spaces.
  static std::vector<std::string> Rows(Query& query) {
    std::vector<std::string> rows;
    // First rewinds, so the result does not depend on where the cursor stood.
    for (query.First(); !query.Eof(); query.Next()) {
      std::string row;
      for (std::size_t i = 0; i < query.FieldCount(); ++i)
        row += (i ? " " : "") + (query.Fields(i).IsNull() ? "<null>" : query.Fields(i).AsString());
      rows.push_back(row);
    }
    return rows;
  }
  void Prepare(Query& query, const std::string& sql) {
    query.SetSQL({sql});
    if (sql.find(":ID") != std::string::npos) query.ParamByName("ID").SetAsFloat(1);
  }
  void Execute(const std::string& sql) {
    Query query(connection);
    query.SetSQL({sql});
    query.ExecSQL();
  }

  // Members are destroyed in reverse order: the connection goes first, then the driver and the
  // worker, and the folder with the database file last.
  test::TempFolder folder;
  std::string file;
  // Also raised by the hook on the worker's thread; the join in RunAll makes it readable
  // afterwards.
  int sessions = 0;
  std::shared_ptr<HeldWorker> worker = std::make_shared<HeldWorker>();
  std::shared_ptr<sqlite::SqliteDriver> driver = std::make_shared<sqlite::SqliteDriver>();
  Connection connection{"C"};
};

// K.DEFINE sets 7 in the main session while the read runs in a second one, so the 7 in the rows
// shows that the session's values went along.
TEST_F(ReadAheadTest, AReadAheadAnswersTheOpenUnderTheSessionsOwnState) {
  Execute("BEGIN K.DEFINE(7); END;");
  connection.BeginSnapshot();
  Query query(connection);
  Prepare(query, "SELECT ID, NOME, K.VALOR() V FROM K.T WHERE ID >= :ID ORDER BY ID");
  query.ReadAhead();
  ASSERT_EQ(worker->tasks.size(), 1u);
  worker->RunAll();
  query.Open();
  EXPECT_EQ(Rows(query), (std::vector<std::string>{"1 um 7", "2 dois 7"}));
  EXPECT_EQ(Engine().ReadAheadHits(), 1u);
  EXPECT_EQ(sessions, 2) << "the read ran on a session of its own";
  connection.EndSnapshot();
  // That session lasts the snapshot: it is closed on the worker, and the
  // next snapshot's reads run on a new one.
  ASSERT_EQ(worker->tasks.size(), 1u);
  worker->RunAll();
  connection.BeginSnapshot();
  query.Close();
  query.ParamByName("ID").SetAsFloat(2);
  query.ReadAhead();
  worker->RunAll();
  query.Open();
  EXPECT_EQ(Rows(query), (std::vector<std::string>{"2 dois 7"}));
  EXPECT_EQ(Engine().ReadAheadHits(), 2u);
  // The main session plus one for each of the two snapshots.
  EXPECT_EQ(sessions, 3);
  connection.EndSnapshot();
}

TEST_F(ReadAheadTest, AChangeBetweenTheReadAndTheOpenLeavesTheOpenToRunItself) {
  struct Case {
    const char* Name;
    const char* Sql;
    std::function<void(ReadAheadTest&)> Change;
    std::vector<std::string> Expected;
  };
  const std::vector<Case> cases = {
      {"a stored table written by this session",
       kRows,
       [](ReadAheadTest& t) { t.Execute("UPDATE K.T SET NOME = 'outro' WHERE ID = 1"); },
       {"1 outro", "2 dois"}},
      {"a package value set",
       "SELECT K.VALOR() V FROM K.T WHERE ID = 1",
       [](ReadAheadTest& t) { t.Execute("BEGIN K.DEFINE(2); END;"); },
       {"2"}},
      {"the language settings",
       "SELECT TO_CHAR(1.5, 'FM0D0') T FROM K.T WHERE ID = 1",
       [](ReadAheadTest& t) {
         // The decimal mark comes first, so D in the format now gives 1,5 where the read ahead
         // produced 1.5.
         t.Engine().GetSession().Numeric = {',', '.'};
       },
       {"1,5"}},
      {"another snapshot, after another connection's commit",
       kRows,
       [](ReadAheadTest& t) {
         // The snapshot ends before the outside update because, in SQLite's rollback-journal mode,
         // an open reader keeps another connection from committing.
         t.connection.EndSnapshot();
         Native(t.file, "UPDATE \"K.T\" SET NOME = 'novo' WHERE ID = 2");
         t.connection.BeginSnapshot();
       },
       {"1 um", "2 novo"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The cases share one file and session, so the names, the package value and the numeric marks
    // are put back before each.
    Native(file, "UPDATE \"K.T\" SET NOME = CASE ID WHEN 1 THEN 'um' ELSE 'dois' END");
    Execute("BEGIN K.DEFINE(1); END;");
    Engine().GetSession().Numeric = {'.', ','};
    connection.BeginSnapshot();
    // The counter runs on over the cases, so it is compared with its value at the start of this
    // one.
    const std::size_t hits = Engine().ReadAheadHits();
    Query query(connection);
    Prepare(query, c.Sql);
    query.ReadAhead();
    ASSERT_EQ(worker->tasks.size(), 1u);
    worker->RunAll();
    c.Change(*this);
    query.Open();
    EXPECT_EQ(Rows(query), c.Expected);
    EXPECT_EQ(Engine().ReadAheadHits(), hits);
    connection.EndSnapshot();
    // Takes what EndSnapshot posted; left in the list, it would break the count of 1 in the next
    // case.
    worker->RunAll();
  }
}

TEST_F(ReadAheadTest, NothingIsReadAheadThatCouldAnswerOtherwise) {
  struct Case {
    const char* Name;
    const char* Sql;
    bool Snapshot;
    std::function<void(ReadAheadTest&)> Before;
  };
  const auto nothing = [](ReadAheadTest&) {};
  // Another session would see its own K.S, and a clock read early could differ from one read at
  // the open. The last case writes inside the snapshot, before ReadAhead is called.
  const std::vector<Case> cases = {
      {"outside a snapshot", kRows, false, nothing},
      {"a session table read", "SELECT TEXTO FROM K.S", true, nothing},
      {"the clock read", "SELECT SYSDATE FROM DUAL", true, nothing},
      {"a write", "DELETE FROM K.T WHERE ID = 9", true, nothing},
      {"after this session wrote a stored table", kRows, true,
       [](ReadAheadTest& t) { t.Execute("UPDATE K.T SET NOME = NOME WHERE ID = 1"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Snapshot) connection.BeginSnapshot();
    c.Before(*this);
    Query query(connection);
    Prepare(query, c.Sql);
    query.ReadAhead();
    EXPECT_TRUE(worker->tasks.empty());
    connection.EndSnapshot();
  }
}

// In WAL mode a commit can land while a snapshot is open, so a second session might read newer
// rows than the snapshot holds. The mode is stored in the file, and the connection is reopened to
// find it there.
TEST_F(ReadAheadTest, NothingIsReadAheadOfAFileWhoseReadersDoNotStopCommits) {
  Native(file, "PRAGMA journal_mode = WAL");
  connection.Close();
  connection.Open();
  connection.BeginSnapshot();
  Query query(connection);
  Prepare(query, kRows);
  query.ReadAhead();
  EXPECT_TRUE(worker->tasks.empty());
  connection.EndSnapshot();
}

// The error on the worker does not reach the test through RunAll. Open runs the statement again
// and raises it there, and the hit count stays at 0.
TEST_F(ReadAheadTest, AReadThatFailsLeavesTheOpenToRaiseAsBefore) {
  connection.BeginSnapshot();
  Query query(connection);
  Prepare(query, "SELECT K.FALHA(ID) F FROM K.T");
  query.ReadAhead();
  ASSERT_EQ(worker->tasks.size(), 1u);
  worker->RunAll();
  try {
    query.Open();
    ADD_FAILURE() << "the open did not raise";
  } catch (const Error& error) {
    EXPECT_NE(std::string(error.what()).find("ORA-20001: falhou"), std::string::npos)
        << error.what();
  }
  EXPECT_EQ(Engine().ReadAheadHits(), 0u);
  connection.EndSnapshot();
}

// The first read is overtaken by its own open, the second by the closing of the connection. Both
// tasks remain in the worker's list, hence the count of 2, but do nothing when run: a read would
// have opened a second session.
TEST_F(ReadAheadTest, AReadNotStartedIsDroppedWhenItsOpenComesOrItsConnectionGoes) {
  connection.BeginSnapshot();
  {
    Query query(connection);
    Prepare(query, kRows);
    query.ReadAhead();
    query.Open();  // before the worker got to it
    EXPECT_EQ(Rows(query), (std::vector<std::string>{"1 um", "2 dois"}));
    query.Close();
    query.ParamByName("ID").SetAsFloat(2);
    query.ReadAhead();
  }
  ASSERT_EQ(worker->tasks.size(), 2u);
  connection.Close();
  worker->RunAll();
  EXPECT_EQ(sessions, 1) << "no read ran";
}

}  // namespace
}  // namespace r10::db
