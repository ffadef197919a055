/*
 * Runs the server routines over an open session of company 1: the company's logo, the server's
 * clock, and the scratch table that holds values under a key. Logo tests switch company on the
 * live session and expect a null result for whatever goes wrong. Scratch table tests clear a key,
 * insert variants and read the table back through ScratchRows, which shows the column each value
 * landed in.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "SessionFixture.h"
#include "platform/Error.h"
#include "session/ServerRoutines.h"

namespace r10::session {
namespace {

using testing::SessionFixture;

class ServerRoutinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before Open, because the default company is applied while connecting. The logo test
    // relies on company 1 having a picture.
    session.Connection().SetParam("DEFAULT COMPANY", "1");
    session.Connection().Open();
  }

  // Every row of the scratch table: key, then the column that holds a value.
  std::vector<std::string> ScratchRows() {
    db::Query query(session.Connection());
    // Ordered by key only, so rows sharing a key have no promised order among themselves.
    query.SetSQL({"SELECT CHAVE, NUMERO, DATA, CARACTER FROM KARVO.CLAUSULA_IN ORDER BY CHAVE"});
    query.Open();
    std::vector<std::string> rows;
    for (query.First(); !query.Eof(); query.Next()) {
      std::string row = query.Fields(0).AsString();
      // Indexed like the selected columns; entry 0 stands for the key, which the loop skips.
      const char* names[] = {"", "NUMERO", "DATA", "CARACTER"};
      for (int column = 1; column < 4; ++column) {
        // Null columns are left out, so "1 NUMERO=2" also proves that DATA and CARACTER are null.
        if (!query.Fields(column).IsNull()) {
          row += std::string(" ") + names[column] + "=" + query.Fields(column).AsString();
        }
      }
      rows.push_back(row);
    }
    return rows;
  }

  SessionFixture session;
};

TEST_F(ServerRoutinesTest, TheLogoOfTheSessionsCompany) {
  const auto logo = LogotipoEmpresa(session.Connection());
  // Stops the test here on null, before the pointer is used below.
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->Width(), 96);
  EXPECT_EQ(logo->Height(), 48);
}

TEST_F(ServerRoutinesTest, NoLogoIsNothingAndNeverAnError) {
  session.Module().SetEmpresa(2);  // a company without a logo
  EXPECT_EQ(LogotipoEmpresa(session.Connection()), nullptr);
  session.Module().SetEmpresa(99);  // no such company
  EXPECT_EQ(LogotipoEmpresa(session.Connection()), nullptr);
  // Company 2 had no logo until now, so the null result below comes from the bytes and not from an
  // empty column.
  session.Plant().Change(
      "UPDATE \"KARVO_FIS.EMPRESA\" SET LOGOTIPO = X'424D0011' WHERE CODIGO_EMPRESA = 2");
  session.Module().SetEmpresa(2);  // bytes that are not a bitmap
  EXPECT_EQ(LogotipoEmpresa(session.Connection()), nullptr);
  // Kept last, since from here on the connection points at a missing file.
  session.Connection().SetDatabase(session.Plant().Path() + ".missing");  // a database error
  EXPECT_EQ(LogotipoEmpresa(session.Connection()), nullptr);
}

TEST_F(ServerRoutinesTest, TheServersClock) {
  // The fixture gives the driver ServerNow as its clock, so the comparison needs no allowance for
  // elapsed time.
  EXPECT_DOUBLE_EQ(DataHoraServidor(session.Connection()), testing::ServerNow());
}

TEST_F(ServerRoutinesTest, EachKindOfValueGoesToItsColumn) {
  const struct {
    db::Variant Value;
    const char* Row;
  } cases[] = {
      {db::Variant::Smallint(2), "1 NUMERO=2"},
      {db::Variant::Integer(3), "1 NUMERO=3"},
      {db::Variant::Single(4.5f), "1 NUMERO=4,5"},
      {db::Variant::Double(5.25), "1 NUMERO=5,25"},
      {db::Variant::Currency(6), "1 NUMERO=6"},
      {db::Variant::Byte(17), "1 NUMERO=17"},
      {db::Variant::String("UE"), "1 CARACTER=UE"},
      {db::Variant::UString("Ação"), "1 CARACTER=Ação"},
  };
  for (const auto& c : cases) {
    // Without this the rows of earlier cases would pile up under key 1 and the single-row
    // comparison would fail.
    LimpaClausulaIn(session.Connection(), 1);
    InsereClausulaIn(session.Connection(), 1, c.Value);
    EXPECT_EQ(ScratchRows(), std::vector<std::string>{c.Row}) << c.Row;
  }
  LimpaClausulaIn(session.Connection(), 1);
  // The half is noon: 45572.5 is 12:00 on 7 October 2024. Only the column is checked, not how the
  // date is written.
  InsereClausulaIn(session.Connection(), 1, db::Variant::Date(45572.5));
  const auto rows = ScratchRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_THAT(rows[0], ::testing::StartsWith("1 DATA="));
}

TEST_F(ServerRoutinesTest, RejectedKindsRaiseBeforeTheDatabaseSeesAnything) {
  // Close relatives of accepted kinds are here too: ShortInt although Byte passes, OleStr although
  // String and UString pass.
  const db::Variant rejected[] = {
      db::Variant(),
      db::Variant::Null(),
      db::Variant::OleStr("x"),
      db::Variant::Boolean(true),
      db::Variant::ShortInt(1),
      db::Variant::Word(1),
      db::Variant::LongWord(1),
      db::Variant::Int64(1),
      db::Variant::UInt64(1),
      db::Variant::ByteArray({1, 2}),
  };
  for (const db::Variant& value : rejected) {
    EXPECT_THAT([&] { InsereClausulaIn(session.Connection(), 1, value); },
                ::testing::ThrowsMessage<Error>(::testing::StrEq("Tipo de dado inválido!")))
        << value.VarType();
  }
  EXPECT_TRUE(ScratchRows().empty());
  // Not even a closed connection is opened for a rejected value.
  session.Connection().Close();
  EXPECT_THROW(InsereClausulaIn(session.Connection(), 1, db::Variant::Boolean(false)), Error);
  EXPECT_FALSE(session.Connection().Connected());
}

TEST_F(ServerRoutinesTest, RefillingOneKeyLeavesTheOthers) {
  LimpaClausulaIn(session.Connection(), 5);  // nothing under the key: nothing happens
  InsereClausulaIn(session.Connection(), 3, db::Variant::UString("UE"));
  InsereClausulaIn(session.Connection(), 3, db::Variant::UString("MI"));
  InsereClausulaIn(session.Connection(), 4, db::Variant::Integer(12));
  // Key 3 holds two rows by now and both must go. A leftover UE or MI, or a lost row of key 4,
  // would show in the comparison below.
  LimpaClausulaIn(session.Connection(), 3);
  InsereClausulaIn(session.Connection(), 3, db::Variant::UString("CHN"));
  EXPECT_EQ(ScratchRows(), (std::vector<std::string>{"3 CARACTER=CHN", "4 NUMERO=12"}));
}

}  // namespace
}  // namespace r10::session
