// A plant file that other programs use while a session opens it and while a
// run reads it: their locks are waited for and never taken for damage, a run
// keeps its lock and reads one state of the file in both journal modes, and
// a name that would turn the file's locking off is refused. The other
// programs are real processes (sqlite_peer), talked to through pipes.
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <thread>

#include "db/Connection.h"
#include "db/Query.h"
#include "db/sqlite/SqliteDriver.h"
#include "platform/Error.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace r10::db {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class SqliteFileTest : public ::testing::Test {
 protected:
  // A file of 200 rows in the journal mode given.
  std::string MakeFile(const std::string& name, const char* journalMode) {
    const std::string file = folder.Text() + name;
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    const std::string sql =
        std::string("PRAGMA journal_mode = ") + journalMode +
        "; CREATE TABLE \"K.T\" (ID NUMBER(6), V NUMBER(6));"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
        "INSERT INTO \"K.T\" SELECT i, 1 FROM n;";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return file;
  }
  std::unique_ptr<Connection> Connect(const std::string& file) {
    auto connection = std::make_unique<Connection>("C");
    connection->SetDriver(driver);
    connection->SetDatabase(file);
    connection->Open();
    return connection;
  }
  static std::string Sum(Connection& connection) {
    Query query(connection);
    query.SetSQL({"SELECT SUM(V) S FROM K.T"});
    query.Open();
    return query.Fields(0).AsString();
  }
  static std::string ErrorOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const Error& e) {
      return e.what();
    }
    return "<no error>";
  }

  test::TempFolder folder;
  std::shared_ptr<sqlite::SqliteDriver> driver = std::make_shared<sqlite::SqliteDriver>();
};

TEST_F(SqliteFileTest, AnotherProgramsLockIsWaitedForAndNeverTakenForDamage) {
  const std::string file = MakeFile("held.db", "delete");
  {
    // Held past the wait: in use, said so.
    test::ChildProcess holder({R10_SQLITE_PEER, "hold", file});
    ASSERT_EQ(holder.ReadLine(), "locked");
    driver->SetBusyTimeout(std::chrono::milliseconds(0));
    const std::string error = ErrorOf([&] { Connect(file); });
    EXPECT_THAT(error, HasSubstr("está em uso por outro programa"));
    EXPECT_THAT(error, Not(HasSubstr("danificado")));
    holder.WriteLine("release");
    EXPECT_EQ(holder.Wait(), 0);
  }
  // Given back while the session waits for it: the session opens.
  test::ChildProcess holder({R10_SQLITE_PEER, "hold", file});
  ASSERT_EQ(holder.ReadLine(), "locked");
  driver->SetBusyTimeout(std::chrono::minutes(2));
  std::string opened;
  std::thread session([&] { opened = ErrorOf([&] { Sum(*Connect(file)); }); });
  holder.WriteLine("release");
  session.join();
  EXPECT_EQ(opened, "<no error>");
  EXPECT_EQ(holder.Wait(), 0);
}

// Another program commits and closes in the middle of a run: the run reads
// the state it began with to its end. In a rollback-journal file the commit
// waits for the run; in a write-ahead-log file it passes, and closing, it
// would move its log into the file and remove it under a reader that had
// lost its lock.
TEST_F(SqliteFileTest, ARunReadsOneStateWhileAWriterCommitsAndCloses) {
  const struct {
    const char* Mode;
    int WriterExit;  // while the run holds the file
  } cases[] = {{"delete", 1}, {"wal", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Mode);
    const std::string file = MakeFile(std::string(c.Mode) + ".db", c.Mode);
    auto connection = Connect(file);
    connection->BeginSnapshot();
    EXPECT_EQ(Sum(*connection), "200");
    test::ChildProcess writer(
        {R10_SQLITE_PEER, "exec", file, "UPDATE \"K.T\" SET V = 2 WHERE ID <= 100"});
    EXPECT_EQ(writer.Wait(), c.WriterExit);
    if (c.WriterExit == 0) {
      // The writer, closing, found the file still held: its log stays.
      EXPECT_TRUE(std::filesystem::exists(file + "-wal"));
    }
    EXPECT_EQ(Sum(*connection), "200") << "the state the run began with";
    connection->EndSnapshot();
    test::ChildProcess after({R10_SQLITE_PEER, "exec", file, "UPDATE \"K.T\" SET V = 2"});
    EXPECT_EQ(after.Wait(), 0);
    EXPECT_EQ(Sum(*connection), "400") << "the next run reads the commit";
  }
}

TEST_F(SqliteFileTest, ANameMayNotTurnTheFilesLockingOff) {
  const std::string file = MakeFile("named.db", "delete");
  const struct {
    std::string Name;
    const char* Refused;  // nullptr: opens
  } cases[] = {
      {"file:" + file, nullptr},
      {"file:" + file + "?mode=ro", nullptr},
      {"file:" + file + "?mo%64e=ro", nullptr},
      {"file:" + file + "?immutable=1", "immutable=1"},
      {"file:" + file + "?nolock=1", "nolock=1"},
      {"file:" + file + "?vfs=unix-none", "vfs=unix-none"},
      {"file:" + file + "?mode=rw", "mode=rw"},
      {"file:" + file + "?mode=ro&cache=shared", "cache=shared"},
      {"file:" + file + "?%69mmutable=1", "immutable=1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string error = ErrorOf([&] { Sum(*Connect(c.Name)); });
    if (c.Refused == nullptr) {
      EXPECT_EQ(error, "<no error>");
    } else {
      EXPECT_THAT(error, HasSubstr("traz opções que não são aceitas (" + std::string(c.Refused)));
    }
  }
}

}  // namespace
}  // namespace r10::db
