// A key of a session table cleared and written again: the table then holds
// exactly the rows written after the clear, in their order, whatever the
// engine skipped; a list written again as it was changes nothing, so what
// was answered from it before is answered again.
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "db/Connection.h"
#include "db/Query.h"
#include "db/sqlite/SqliteDriver.h"
#include "platform/DateTime.h"
#include "platform/Error.h"
#include "support/TempFolder.h"

namespace r10::db {
namespace {

struct Row {
  int Key;
  std::string Text;  // empty for null
};

class KeyedRewritesTest : public ::testing::Test {
 protected:
  KeyedRewritesTest() {
    file = folder.Text() + "keyed.db";
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE \"K.T\" (ID NUMBER(6)); INSERT INTO \"K.T\" VALUES (1), (2);",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    driver->SetConnectionHook([](sqlite::SqliteConnection& c) {
      c.ExecuteNative(
          "CREATE TEMP TABLE \"K.L\" (CHAVE NUMBER(3) NOT NULL, TEXTO VARCHAR2(10) NOT NULL, "
          "QTDE NUMBER, DATA DATE)");
    });
    driver->RegisterFunction(
        "K.DOBRO", sqlite::ValueKind::Number,
        [](sqlite::Session&, const std::vector<Variant>& a) {
          return Variant::Double(a.at(0).AsFloat() * 2);
        },
        sqlite::FunctionReads::StoredTablesOnly);
    connection.SetDriver(driver);
    connection.SetDatabase(file);
    connection.Open();
  }

  std::int64_t Clear(int key) {
    Query query(connection);
    query.SetSQL({"DELETE K.L WHERE CHAVE = :Chave"});
    query.ParamByName("Chave").SetAsInteger(key);
    return query.ExecSQL();
  }
  std::int64_t Write(const Row& row) {
    Query query(connection);
    query.SetSQL({"INSERT INTO K.L (CHAVE, TEXTO, QTDE)", "VALUES (:CHAVE, :TEXTO, :QTDE)"});
    query.ParamByName("CHAVE").SetAsInteger(row.Key);
    if (row.Text.empty()) {
      query.ParamByName("TEXTO").Clear();
    } else {
      query.ParamByName("TEXTO").SetAsString(row.Text);
    }
    query.ParamByName("QTDE").SetAsFloat(1);
    return query.ExecSQL();
  }
  void Execute(const std::string& sql) {
    Query query(connection);
    query.SetSQL({sql});
    query.ExecSQL();
  }
  // The key's texts in the table's own order (no ORDER BY: rowid order).
  std::vector<std::string> Texts(int key) {
    Query query(connection);
    query.SetSQL({"SELECT TEXTO FROM K.L WHERE CHAVE = :K"});
    query.ParamByName("K").SetAsInteger(key);
    query.Open();
    std::vector<std::string> texts;
    for (query.First(); !query.Eof(); query.Next())
      texts.push_back(query.FieldByName("TEXTO").AsString());
    return texts;
  }
  sqlite::SqliteConnection& Native() {
    return static_cast<sqlite::SqliteConnection&>(connection.Handle());
  }
  // Rows of the session table SQLite inserted or deleted so far.
  int Changes() { return sqlite3_total_changes(Native().Native()); }
  void WriteList(int key, const std::vector<std::string>& texts) {
    Clear(key);
    for (const std::string& text : texts)
      Write({key, text});
  }

  test::TempFolder folder;
  std::string file;
  std::shared_ptr<sqlite::SqliteDriver> driver = std::make_shared<sqlite::SqliteDriver>();
  Connection connection{"C"};
};

TEST_F(KeyedRewritesTest, AListWrittenAgainAsItWasChangesNoRowAndKeepsItsAnswers) {
  WriteList(5, {"MI", "UE", "MI"});
  WriteList(6, {"E01"});
  ASSERT_EQ(Texts(5), (std::vector<std::string>{"MI", "UE", "MI"}));
  const std::size_t hits = Native().ResultCacheHits();
  const int changes = Changes();
  for (int round = 0; round < 3; ++round) {
    // The legend's pattern: both keys cleared, the day read, the rows
    // written again interleaved, each write counted as it would be.
    EXPECT_EQ(Clear(5), 3);
    EXPECT_EQ(Clear(6), 1);
    Query day(connection);
    day.SetSQL({"SELECT K.DOBRO(ID) D FROM K.T"});
    day.Open();
    EXPECT_EQ(Write({5, "MI"}), 1);
    EXPECT_EQ(Write({6, "E01"}), 1);
    EXPECT_EQ(Write({5, "UE"}), 1);
    EXPECT_EQ(Write({5, "MI"}), 1);
    EXPECT_EQ(Texts(5), (std::vector<std::string>{"MI", "UE", "MI"}));
    EXPECT_EQ(Texts(6), (std::vector<std::string>{"E01"}));
  }
  EXPECT_EQ(Changes(), changes) << "no row was deleted or inserted";
  EXPECT_GE(Native().ResultCacheHits(), hits + 6) << "the lists' answers were given again";
}

// However the rows written after the clear differ from the ones before, the
// key then holds them and only them, in the order they were written.
TEST_F(KeyedRewritesTest, WhatIsWrittenAfterTheClearIsWhatTheKeyHolds) {
  const std::vector<std::string> before = {"A", "B", "C"};
  const struct {
    const char* Name;
    std::vector<std::string> After;
  } cases[] = {
      {"the same", {"A", "B", "C"}},
      {"fewer", {"A", "B"}},
      {"none", {}},
      {"more", {"A", "B", "C", "D"}},
      {"one changed in the middle", {"A", "X", "C"}},
      {"another order", {"C", "B", "A"}},
      {"a repeat", {"A", "A", "B", "C"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteList(5, before);
    WriteList(7, {"outra"});
    WriteList(5, c.After);
    EXPECT_EQ(Texts(5), c.After);
    EXPECT_EQ(Texts(7), std::vector<std::string>{"outra"}) << "another key is left alone";
    // Written once more after that, as it now is.
    WriteList(5, c.After);
    EXPECT_EQ(Texts(5), c.After);
  }
}

TEST_F(KeyedRewritesTest, AReadBetweenTheClearAndTheRowsSeesTheKeyEmpty) {
  WriteList(5, {"MI", "UE"});
  Clear(5);
  EXPECT_TRUE(Texts(5).empty());
  Write({5, "MI"});
  EXPECT_EQ(Texts(5), std::vector<std::string>{"MI"});
  Write({5, "UE"});
  EXPECT_EQ(Texts(5), (std::vector<std::string>{"MI", "UE"}));
  // A clear that waits ends at the next clear of the same key too.
  Clear(5);
  Write({5, "MI"});
  Clear(5);
  EXPECT_TRUE(Texts(5).empty());
}

// Writes the bookkeeping does not follow leave the key's rows unknown: the
// next rewrite writes every row, whatever the rows were before.
TEST_F(KeyedRewritesTest, OtherWritesOfTheTableAreNeverTakenForTheListsRows) {
  const char* const others[] = {
      "UPDATE K.L SET TEXTO = 'X' WHERE CHAVE = 5",
      "DELETE K.L WHERE CHAVE = 5 AND TEXTO = 'A'",
      "INSERT INTO K.L (CHAVE, TEXTO) SELECT 5, 'Z' FROM K.T",
      "DELETE K.L",
  };
  for (const char* other : others) {
    SCOPED_TRACE(other);
    Execute("DELETE K.L");
    WriteList(5, {"A", "B"});
    Execute(other);
    WriteList(5, {"A", "B"});
    EXPECT_EQ(Texts(5), (std::vector<std::string>{"A", "B"}));
  }
  // SQLite's own SQL on the connection, the same.
  WriteList(5, {"A", "B"});
  Native().ExecuteNative("UPDATE temp.\"K.L\" SET TEXTO = 'N'");
  WriteList(5, {"A", "B"});
  EXPECT_EQ(Texts(5), (std::vector<std::string>{"A", "B"}));
}

TEST_F(KeyedRewritesTest, ARowThatCannotBeWrittenFailsAtItsOwnStatement) {
  WriteList(5, {"A", "B", "C"});
  Clear(5);
  Write({5, "A"});
  EXPECT_THROW(Write({5, ""}), Error) << "TEXTO may not be null";
  EXPECT_EQ(Texts(5), std::vector<std::string>{"A"}) << "the rows not written again are gone";
  Write({5, "C"});
  EXPECT_EQ(Texts(5), (std::vector<std::string>{"A", "C"}));
}

// A text literal written into a date column becomes a date by the
// session's date format: the same statement under another format writes
// another row.
TEST_F(KeyedRewritesTest, TheSessionsDateFormatIsPartOfARow) {
  const auto writeDate = [&] {
    Clear(5);
    Execute("INSERT INTO K.L (CHAVE, TEXTO, DATA) VALUES (5, 'abate', '07/10/2024')");
    Query read(connection);
    read.SetSQL({"SELECT DATA FROM K.L WHERE CHAVE = 5"});
    read.Open();
    return read.FieldByName("DATA").AsDateTime();
  };
  Native().GetSession().NlsDateFormat = "DD/MM/YYYY";
  EXPECT_EQ(writeDate(), platform::EncodeDateTime({2024, 10, 7}));
  Native().GetSession().NlsDateFormat = "MM/DD/YYYY";
  EXPECT_EQ(writeDate(), platform::EncodeDateTime({2024, 7, 10}));
}

}  // namespace
}  // namespace r10::db
