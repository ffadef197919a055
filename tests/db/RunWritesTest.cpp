// A run's lists of keys: rows go to the server in batches before anything
// else reaches it, and a list cleared and written again with the rows it
// held sends nothing; whatever is spared, every read sees exactly the rows
// written after the last clear, in their order. Through a real SQLite
// driver, recorded on their way to it.
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "RecordingDriver.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/StatementShape.h"
#include "db/sqlite/SqliteDriver.h"
#include "platform/Error.h"
#include "support/TempFolder.h"

namespace r10::db {
namespace {

using testing::Sent;

// Each test gets its own database file, opened by a Connection whose driver is a recorder around
// the real SQLite driver. The helpers clear, write and read lists by key, and the tests compare
// two things: the counts and rows the caller sees, and what recorder->Log shows was sent. A run
// lies between BeginSnapshot and EndSnapshot. To count the writes of a step, a test notes the
// log's size before it and looks only at what came after.
class RunWritesTest : public ::testing::Test {
 protected:
  RunWritesTest() {
    file = folder.Text() + "lists.db";
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    // The stored table is made through SQLite directly, so none of this is in the log. Its name is
    // one quoted identifier with a dot in it, which the queries below reach as K.T.
    sqlite3_exec(db, "CREATE TABLE \"K.T\" (ID NUMBER(6)); INSERT INTO \"K.T\" VALUES (1), (2);",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // SQLite keeps a temporary table per connection, so the lists' table must be made on the
    // connection that uses it, and the hook is set before Open. NOT NULL on TEXTO is what lets a
    // test have a row refused.
    sqlite->SetConnectionHook([](sqlite::SqliteConnection& c) {
      c.ExecuteNative(
          "CREATE TEMP TABLE \"K.L\" (CHAVE NUMBER(3) NOT NULL, TEXTO VARCHAR2(10) NOT NULL, "
          "QTDE NUMBER, DATA DATE)");
    });
    sqlite->RegisterFunction(
        "K.DOBRO", sqlite::ValueKind::Number,
        [](sqlite::Session&, const std::vector<Variant>& a) {
          return Variant::Double(a.at(0).AsFloat() * 2);
        },
        sqlite::FunctionReads::StoredTablesOnly);
    sqlite->RegisterProcedure("K.NADA", [](sqlite::Session&, const std::vector<Variant>&) {});
    connection.SetDriver(recorder);
    connection.SetDatabase(file);
    connection.Open();
  }

  // Returns the rows removed. Inside a run the count must be right even when the delete is not
  // sent: after three rows were written, the next clear gives 3.
  std::int64_t Clear(int key) {
    Query query(connection);
    query.SetSQL({"DELETE K.L WHERE CHAVE = :Chave"});
    query.ParamByName("Chave").SetAsInteger(key);
    return query.ExecSQL();
  }
  std::int64_t Write(int key, const std::string& text, IfFails onFailure = IfFails::Raise) {
    Query query(connection);
    query.SetSQL({"INSERT INTO K.L (CHAVE, TEXTO, QTDE)", "VALUES (:CHAVE, :TEXTO, :QTDE)"});
    query.ParamByName("CHAVE").SetAsInteger(key);
    // An empty text is bound as null, which TEXTO refuses; this is how the tests make a row fail.
    if (text.empty()) {
      query.ParamByName("TEXTO").Clear();
    } else {
      query.ParamByName("TEXTO").SetAsString(text);
    }
    query.ParamByName("QTDE").SetAsFloat(1);
    // Inside a run the row may only wait here, so a refusal can surface later, at the read that
    // sends it.
    return query.ExecSQL(onFailure);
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
  // The counts are dropped. With no texts, only the clear is made.
  void WriteList(int key, const std::vector<std::string>& texts) {
    Clear(key);
    for (const std::string& text : texts)
      Write(key, text);
  }
  // The writes that reached the driver since `from`.
  std::vector<Sent> WritesSince(std::size_t from) const {
    std::vector<Sent> writes;
    // Reads are logged as Open and left out. A batch is one entry however many rows it carries, so
    // four rows sent together count as 1.
    for (std::size_t i = from; i < recorder->Log.size(); ++i)
      if (recorder->Log[i].What != Sent::Call::Open) writes.push_back(recorder->Log[i]);
    return writes;
  }

  // The order of these members matters: the recorder is built on sqlite, and the connection,
  // declared last, is destroyed before the drivers and the folder that holds its file.
  test::TempFolder folder;
  std::string file;
  std::shared_ptr<sqlite::SqliteDriver> sqlite = std::make_shared<sqlite::SqliteDriver>();
  std::shared_ptr<testing::RecordingDriver> recorder =
      std::make_shared<testing::RecordingDriver>(sqlite);
  Connection connection{"C"};
};

TEST_F(RunWritesTest, AListWrittenAgainAsItWasIsNotSentAndItsReadsAreAnsweredAgain) {
  // Written before the run begins, so the run's first clear of key 5 finds one row.
  WriteList(5, {"from another run"});
  connection.BeginSnapshot();
  std::size_t sent = 0;
  for (int round = 0; round < 4; ++round) {
    // The legend's pattern: both keys cleared, the day read, the rows
    // written again interleaved, each write counted as the server would.
    EXPECT_EQ(Clear(5), round == 0 ? 1 : 3);
    EXPECT_EQ(Clear(6), round == 0 ? 0 : 1);
    // This read falls between the clears and the rows. K.DOBRO is declared to read stored tables
    // only, so from the second round on it is answered again without the waiting clears being
    // sent.
    Query day(connection);
    day.SetSQL({"SELECT K.DOBRO(ID) D FROM K.T"});
    day.Open();
    EXPECT_EQ(Write(5, "MI"), 1);
    EXPECT_EQ(Write(6, "E01"), 1);
    EXPECT_EQ(Write(5, "UE"), 1);
    EXPECT_EQ(Write(5, "MI"), 1);
    EXPECT_EQ(Texts(5), (std::vector<std::string>{"MI", "UE", "MI"}));
    EXPECT_EQ(Texts(6), (std::vector<std::string>{"E01"}));
    if (round == 0) sent = recorder->Log.size();
  }
  EXPECT_EQ(recorder->Log.size(), sent) << "after the first round nothing reaches the server";
  // Rounds 1 to 3 spare four rows each, three of key 5 and one of key 6: 3 * 4 = 12.
  EXPECT_EQ(connection.RunRowsSpared(), 12u);
  // Three reads a round, the day and both lists, over the same three rounds: 9.
  EXPECT_EQ(connection.RunAnswerHits(), 9u);
  connection.EndSnapshot();
  EXPECT_EQ(recorder->Log.size(), sent);
  EXPECT_EQ(Texts(5), (std::vector<std::string>{"MI", "UE", "MI"}));
}

TEST_F(RunWritesTest, AListsRowsGoAsOneBatchBeforeAnyReadOfIt) {
  connection.BeginSnapshot();
  const std::size_t from = recorder->Log.size();
  Clear(5);
  for (const char* text : {"A", "B", "C", "D"})
    EXPECT_EQ(Write(5, text), 1);
  EXPECT_EQ(WritesSince(from).size(), 1u) << "the clear of an unknown list goes at once";
  EXPECT_EQ(Texts(5), (std::vector<std::string>{"A", "B", "C", "D"}));
  const std::vector<Sent> writes = WritesSince(from);
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[1].What, Sent::Call::Batch);
  EXPECT_EQ(writes[1].Rows, 4u);
  // The end of the run sends what still waits.
  Write(5, "E");
  connection.EndSnapshot();
  // The clear, the batch of four, and the row E, which EndSnapshot sends without any read asking
  // for it.
  EXPECT_EQ(WritesSince(from).size(), 3u);
  EXPECT_EQ(Texts(5), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
}

TEST_F(RunWritesTest, OutsideARunEveryWriteGoesAtOnce) {
  const std::size_t from = recorder->Log.size();
  WriteList(5, {"A", "B"});
  WriteList(5, {"A", "B"});
  // Each list is one clear and two rows, so 2 * (1 + 2) = 6: no batch, and nothing spared although
  // the second list equals the first.
  EXPECT_EQ(WritesSince(from).size(), 6u);
  EXPECT_EQ(Texts(5), (std::vector<std::string>{"A", "B"}));
}

// However the rows written after the clear differ from the ones before, the
// key then holds them and only them, in the order they were written.
TEST_F(RunWritesTest, WhatIsWrittenAfterTheClearIsWhatTheKeyHolds) {
  const std::vector<std::string> before = {"A", "B", "C"};
  // The cases part from A, B, C at different points. "fewer" agrees up to B, so C must still go;
  // "none" has only the clear to act on; "a repeat" holds every old row but differs from its
  // second row on.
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
    connection.BeginSnapshot();
    WriteList(5, before);
    // Key 7 is written between the two lists of key 5, so what is known of one key has to survive
    // writes to another.
    WriteList(7, {"outra"});
    WriteList(5, c.After);
    EXPECT_EQ(Texts(5), c.After);
    EXPECT_EQ(Texts(7), std::vector<std::string>{"outra"}) << "another key is left alone";
    // Written once more after that, as it now is.
    WriteList(5, c.After);
    EXPECT_EQ(Texts(5), c.After);
    // No read follows inside the run, so whatever this rewrite changes can only go out with
    // EndSnapshot.
    WriteList(5, before);
    connection.EndSnapshot();
    EXPECT_EQ(Texts(5), before) << "the end of the run sends what waits";
  }
}

TEST_F(RunWritesTest, AReadBetweenTheClearAndTheRowsSeesTheKeyAsWritenSoFar) {
  connection.BeginSnapshot();
  WriteList(5, {"MI", "UE"});
  // From here the same rows come back one at a time. A clear held back until it is known whether
  // the rows match must not let a read see the old MI and UE in the meantime.
  Clear(5);
  EXPECT_TRUE(Texts(5).empty());
  Write(5, "MI");
  EXPECT_EQ(Texts(5), std::vector<std::string>{"MI"});
  Write(5, "UE");
  EXPECT_EQ(Texts(5), (std::vector<std::string>{"MI", "UE"}));
  // A clear that waits ends at the next clear of the same key too.
  Clear(5);
  Write(5, "MI");
  // The list is only partly rewritten at this point, MI without UE. This clear has to drop both
  // the new row and the old ones.
  Clear(5);
  EXPECT_TRUE(Texts(5).empty());
  connection.EndSnapshot();
  EXPECT_TRUE(Texts(5).empty());
}

// Writes the run does not follow leave every list unknown: the next rewrite
// writes every row, whatever the rows were before.
TEST_F(RunWritesTest, OtherWritesAreNeverTakenForTheListsRows) {
  // Some of these reach key 5 in a form that does not show it plainly, such as 2 + 3 for the key.
  // K.NADA changes nothing, but the call alone does not tell the run so.
  const char* const others[] = {
      "UPDATE K.L SET TEXTO = 'X' WHERE CHAVE = 5",
      "DELETE K.L WHERE CHAVE = 5 AND TEXTO = 'A'",
      "INSERT INTO K.L (CHAVE, TEXTO) SELECT 5, 'Z' FROM K.T",
      "INSERT INTO K.L (CHAVE, TEXTO) VALUES (2 + 3, 'Z')",
      "DELETE K.L",
      "DELETE K.L WHERE TEXTO = 'A'",
      "BEGIN K.NADA; END;",
  };
  for (const char* other : others) {
    SCOPED_TRACE(other);
    // Done before the run begins, so rows left by the previous case do not carry over.
    Execute("DELETE K.L");
    connection.BeginSnapshot();
    WriteList(5, {"A", "B"});
    Execute(other);
    const std::size_t from = recorder->Log.size();
    WriteList(5, {"A", "B"});
    EXPECT_EQ(Texts(5), (std::vector<std::string>{"A", "B"}));
    // The rows equal those written before, so a list still taken as known would send nothing. Here
    // the clear goes at once and the read sends both rows as one batch.
    EXPECT_EQ(WritesSince(from).size(), 2u) << "the clear and the batch";
    connection.EndSnapshot();
  }
}

TEST_F(RunWritesTest, ARowTheServerRefusesRaisesWithItsPlaceOrIsSkipped) {
  connection.BeginSnapshot();
  Clear(5);
  Write(5, "A");
  Write(5, "");  // TEXTO may not be null
  Write(5, "C");
  // None of the three writes raised, since the rows were only waiting; the read sends them and
  // meets the refusal.
  try {
    Texts(5);
    FAIL() << "the refused row raises";
  } catch (const Error& e) {
    // The server's own words first, then which row it was.
    const std::string message = e.what();
    EXPECT_EQ(message.find("NOT NULL constraint failed"), 0u) << message;
    EXPECT_NE(message.find("linha 2 de 3"), std::string::npos) << message;
  }
  // The failed batch is not tried again: this second read passes and finds only A.
  EXPECT_EQ(Texts(5), std::vector<std::string>{"A"})
      << "the rows before it are written, those after it not";

  // A row that may be skipped is left out, and the others written.
  WriteList(6, {"X"});
  Clear(6);
  Write(6, "X", IfFails::Skip);
  // Counted as 1 because the server has not judged the row yet.
  EXPECT_EQ(Write(6, "", IfFails::Skip), 1);
  Write(6, "Z", IfFails::Skip);
  EXPECT_EQ(Texts(6), (std::vector<std::string>{"X", "Z"}));
  // Written again the same way, the list sends nothing, the refused row
  // included.
  const std::size_t from = recorder->Log.size();
  Clear(6);
  Write(6, "X", IfFails::Skip);
  // The refusal is known from the time before, so the count is now 0 without asking the server.
  EXPECT_EQ(Write(6, "", IfFails::Skip), 0);
  Write(6, "Z", IfFails::Skip);
  EXPECT_EQ(Texts(6), (std::vector<std::string>{"X", "Z"}));
  EXPECT_TRUE(WritesSince(from).empty());
  // Asked to raise this time, the row goes to the server and raises.
  Clear(6);
  Write(6, "X");
  Write(6, "");
  EXPECT_THROW(Texts(6), Error);
  // The old Z is gone as well: the key holds what was written after the clear, up to the refused
  // row.
  EXPECT_EQ(Texts(6), std::vector<std::string>{"X"});
  connection.EndSnapshot();
}

TEST(ParamRowsTest, ValuesComeBackKindForKindAndEqualValuesEncodeEqually) {
  // One row of 17 values. The explicit length in "a\0b" keeps the NUL and the byte after it, which
  // a plain C string would lose.
  const std::vector<Variant> values = {
      Variant(),
      Variant::Null(),
      Variant::Smallint(-7),
      Variant::Integer(2147483647),
      Variant::Int64(-(1LL << 62)),
      Variant::Double(1),
      Variant::Double(-0.0),
      Variant::Double(0.1),
      Variant::Double(1e300),
      Variant::Double(-12345678901234.0),
      Variant::Currency(12.34),
      Variant::Date(45572.5),
      Variant::Boolean(true),
      Variant::String(""),
      Variant::String(std::string("a\0b", 3)),
      Variant::UString("Câmara"),
      Variant::ByteArray({0, 255}),
  };
  ParamRows rows;
  ParamValues row;
  for (std::size_t i = 0; i < values.size(); ++i)
    row.push_back({"P" + std::to_string(i), values[i]});
  rows.Append(row, IfFails::Skip);
  // The same values in reverse and with the other failure mode, so that mixing up the two rows
  // shows: row 0 begins with P0, row 1 with P16.
  rows.Append({row.rbegin(), row.rend()}, IfFails::Raise);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows.OnFailure(0), IfFails::Skip);
  EXPECT_EQ(rows.OnFailure(1), IfFails::Raise);
  ParamValues back;
  rows.RowInto(0, back);
  ASSERT_EQ(back.size(), values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(back[i].Name, "P" + std::to_string(i));
    EXPECT_EQ(back[i].Value, values[i]) << i;
    // The kind is compared apart, so the test does not lean on how equality treats values of
    // different kinds.
    EXPECT_EQ(back[i].Value.VarType(), values[i].VarType()) << i;
  }
  // In C++ -0.0 == 0.0, so the equality above cannot show a lost sign. Index 6 is the -0.0.
  EXPECT_TRUE(std::signbit(back[6].Value.AsFloat())) << "-0 stays -0";
  std::vector<Variant> reversed;
  rows.ValuesInto(1, reversed);
  EXPECT_EQ(reversed.front(), values.back());
  // Equal values of equal kinds, equal bytes; a kind apart, other bytes.
  const auto encoded = [](const Variant& v) {
    std::string out;
    EncodeValues(out, {{"X", v}});
    return out;
  };
  EXPECT_EQ(encoded(Variant::Double(1)), encoded(Variant::Double(1.0)));
  EXPECT_NE(encoded(Variant::Double(1)), encoded(Variant::Integer(1)));
  EXPECT_NE(encoded(Variant::String("1")), encoded(Variant::UString("1")));
  EXPECT_NE(encoded(Variant::Double(0.0)), encoded(Variant::Double(-0.0)));
}

TEST(StatementShapeTest, ListWritesAreToldByTheirWordsAlone) {
  using Kind = StatementShape::Kind;
  // A keyed clear has one condition, an unqualified column equal to a parameter or a whole number,
  // so 1.5, 'A' and K.L.CHAVE fall to Other. A plain insert names its columns and gives each one a
  // parameter or a literal. Unquoted names go to upper case and quoted ones keep theirs:
  // karvo."Lista" becomes KARVO.Lista.
  const struct {
    const char* Sql;
    Kind What;
    const char* Table;
  } cases[] = {
      {"DELETE KARVO.CLAUSULA_IN WHERE CHAVE = :Chave", Kind::KeyedClear, "KARVO.CLAUSULA_IN"},
      {"delete from karvo.\"Lista\" where chave=5", Kind::KeyedClear, "KARVO.Lista"},
      {"/*PRG#8431*/ DELETE K.L -- the list\n WHERE CHAVE = -3", Kind::KeyedClear, "K.L"},
      {"INSERT INTO KARVO.CLAUSULA_IN ( CHAVE , CARACTER, NUMERO)\nVALUES ( :CHAVE , :HAB, :QTDE )",
       Kind::PlainInsert, "KARVO.CLAUSULA_IN"},
      {"INSERT INTO K.L (A, B, C, D) VALUES (1, 'it''s', NULL, -2.5)", Kind::PlainInsert, "K.L"},
      {"DELETE K.L WHERE CHAVE = :K AND TEXTO = 'A'", Kind::Other, ""},
      {"DELETE K.L WHERE CHAVE = 'A'", Kind::Other, ""},
      {"DELETE K.L WHERE CHAVE = 1.5", Kind::Other, ""},
      {"DELETE K.L WHERE K.L.CHAVE = 1", Kind::Other, ""},
      {"DELETE K.L", Kind::Other, ""},
      {"INSERT INTO K.L (A, B) VALUES (1)", Kind::Other, ""},
      {"INSERT INTO K.L (A) VALUES (F(1))", Kind::Other, ""},
      {"INSERT INTO K.L (A) SELECT 1 FROM DUAL", Kind::Other, ""},
      {"INSERT INTO K.L (A) VALUES (1); DELETE K.L", Kind::Other, ""},
      {"INSERT INTO K.L VALUES (1)", Kind::Other, ""},
      {"UPDATE K.L SET A = 1 WHERE CHAVE = 1", Kind::Other, ""},
      {"INSERT INTO K.L (A) VALUES ('unterminated)", Kind::Other, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Sql);
    const StatementShape shape = ShapeOf(c.Sql);
    EXPECT_EQ(shape.What, c.What);
    // For Other the table is not compared, so the empty names in those cases check nothing.
    if (c.What != Kind::Other) {
      EXPECT_EQ(shape.Table, c.Table);
    }
  }
  // The parameter comes back without its colon and the literal with its quotes. The quoted column
  // keeps its case, so looking for CHAVE finds nothing.
  const StatementShape insert = ShapeOf("INSERT INTO T (\"Chave\", B) VALUES (:k, 'x')");
  ASSERT_NE(ValueOfColumn(insert, "Chave"), nullptr);
  EXPECT_EQ(ValueOfColumn(insert, "Chave")->Param, "k");
  EXPECT_EQ(ValueOfColumn(insert, "B")->Literal, "'x'");
  EXPECT_EQ(ValueOfColumn(insert, "CHAVE"), nullptr);
}

}  // namespace
}  // namespace r10::db
