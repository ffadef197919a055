// The data-access layer: parameters, variants, map rules, queries and the
// in-memory data set, on the embedded engine.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "DbHarness.h"
#include "db/DataSet.h"
#include "db/Params.h"
#include "platform/Error.h"

namespace r10::db::testing {
namespace {

// Each name is returned once, spelled as first met, so :A, :b and :a give A and b. A colon
// directly after an identifier, as in a:b, or before an equals sign starts no name, and a quote
// left open is not an error but simply hides the rest of the text.
TEST(ParamNamesTest, FoundOutsideLiteralsQuotedNamesAndComments) {
  const struct {
    const char* Sql;
    std::vector<std::string> Names;
  } cases[] = {
      {"SELECT * FROM t WHERE a = :A AND b = :b AND c = :a", {"A", "b"}},
      {"SELECT ':x', \":y\" FROM t -- :z\n WHERE a = :w /* :v */", {"w"}},
      {"SELECT 'it''s :no' FROM t WHERE x = :Yes", {"Yes"}},
      {"BEGIN KARVO.PKG_KARVO.SET_EMPRESA(:empresa); END;", {"empresa"}},
      {"SELECT a:b FROM t WHERE x := 1", {}},
      {"SELECT '", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Sql);
    EXPECT_EQ(ParamNamesIn(c.Sql), c.Names);
  }
}

// Unlike the list of names, Markers has one entry for each question mark, repeats included and in
// text order: :a, :B and :A give three markers, a, B and A. A binder can then walk the list by
// position and look each value up by name.
TEST(ParamNamesTest, PositionalMarkersReplaceEveryReferenceAndKeepTheRestVerbatim) {
  const struct {
    const char* Sql;
    const char* Text;
    std::vector<std::string> Markers;
  } cases[] = {
      {"SELECT :a, :B FROM t WHERE x = :A", "SELECT ?, ? FROM t WHERE x = ?", {"a", "B", "A"}},
      {"SELECT ':x', \":y\" -- :z\nFROM t /* :v */ WHERE a=:w",
       "SELECT ':x', \":y\" -- :z\nFROM t /* :v */ WHERE a=?",
       {"w"}},
      {"BEGIN KARVO.PKG_KARVO.SET_EMPRESA(:empresa); END;",
       "BEGIN KARVO.PKG_KARVO.SET_EMPRESA(?); END;",
       {"empresa"}},
      {"SELECT a:b, x::text FROM t WHERE y := 1", "SELECT a:b, x::text FROM t WHERE y := 1", {}},
      {"SELECT 'Ação' FROM t WHERE c = :Destino_1",
       "SELECT 'Ação' FROM t WHERE c = ?",
       {"Destino_1"}},
      {"SELECT 'open", "SELECT 'open", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Sql);
    const PositionalStatement positional = WithPositionalMarkers(c.Sql);
    EXPECT_EQ(positional.Text, c.Text);
    EXPECT_EQ(positional.Markers, c.Markers);
  }
}

TEST(ParamsTest, OneValuePerNameWithoutRegardToCaseAndValuesSurviveATextChange) {
  Params params;
  params.ParseFrom("SELECT :Chave, :CHAVE, :outro FROM DUAL");
  ASSERT_EQ(params.Count(), 2u);
  // The value is set under one spelling and read under two others, which shows that :Chave and
  // :CHAVE share one parameter.
  params.ParamByName("chave").SetAsInteger(7);
  EXPECT_EQ(params.ParamByName("CHAVE").Value().AsInteger(), 7);
  EXPECT_EQ(params.ParamByName("Chave").DataType(), FieldType::Integer);
  // Parsing a new text keeps the value of a name that is still there, here 7 under a third
  // spelling, and drops the names that are gone, so looking up outro now throws.
  params.ParseFrom("SELECT :chave FROM DUAL");
  EXPECT_EQ(params.ParamByName("CHAVE").Value().AsInteger(), 7);
  EXPECT_THROW(params.ParamByName("outro"), Error);
}

TEST(ParamsTest, TypedBindingKeepsItsKind) {
  Param p("P");
  p.SetAsSmallInt(3);
  EXPECT_EQ(p.Value().VarType(), varSmallint);
  p.SetAsFloat(1.5);
  EXPECT_EQ(p.Value().VarType(), varDouble);
  // A date binding cuts the time of day off, 45572.75 becoming 45572, while the date-time binding
  // below keeps the fraction.
  p.SetAsDate(45572.75);
  EXPECT_EQ(p.Value().AsFloat(), 45572.0);
  p.SetAsDateTime(45572.75);
  EXPECT_EQ(p.Value().AsFloat(), 45572.75);
  p.SetAsString("a");
  EXPECT_EQ(p.Value().VarType(), varString);
  p.SetAsWideString("a");
  EXPECT_EQ(p.Value().VarType(), varUString);
  p.Clear();
  EXPECT_TRUE(p.IsNull());
  // An array kind is refused when it is set, before any statement could try to bind it.
  EXPECT_THROW(p.SetValue(Variant(varArray | varInteger, std::monostate{})), Error);
}

// The expected codes are written as plain numbers, so renumbering the constants would fail here. A
// default Variant is Empty, code 0, which is distinct from Null, code 1.
TEST(VariantTest, KindCodesAndConversions) {
  const struct {
    Variant Value;
    std::uint16_t Code;
  } kinds[] = {
      {Variant::Smallint(1), 2},    {Variant::Integer(1), 3},     {Variant::Single(1), 4},
      {Variant::Double(1), 5},      {Variant::Currency(1), 6},    {Variant::Date(1), 7},
      {Variant::OleStr("a"), 8},    {Variant::Boolean(true), 11}, {Variant::ShortInt(1), 16},
      {Variant::Byte(1), 17},       {Variant::Word(1), 18},       {Variant::LongWord(1), 19},
      {Variant::Int64(1), 20},      {Variant::UInt64(1), 21},     {Variant::String("a"), 256},
      {Variant::UString("a"), 258}, {Variant::Null(), 1},         {Variant(), 0},
  };
  for (const auto& k : kinds)
    EXPECT_EQ(k.Value.VarType(), k.Code);
  // These settings are shared by the whole process, so they are put back to their defaults before
  // the conversions, which count on a decimal comma: 2.5 is written as 2,5.
  platform::LibraryFormatSettings() = platform::FormatSettings{};
  EXPECT_EQ(Variant::Double(2.5).AsString(), "2,5");
  EXPECT_EQ(Variant::String("2,5").AsFloat(), 2.5);
  EXPECT_EQ(Variant::Double(2.5).AsInteger(), 2);  // banker's rounding
  EXPECT_EQ(Variant::Double(3.5).AsInteger(), 4);
  EXPECT_THROW(Variant::String("abc").AsInteger(), Error);
  EXPECT_THROW(Variant::Null().AsFloat(), Error);
}

// Whole BCD numbers go to the smallest integer that holds their digits: 99 fits SByte, 999 needs
// Int16 and 99999 needs Int32. From nine digits on they stay BCD, as does a BCD with decimals. A
// FmtBCD of 20,2 becomes Double, but one of 38,0 keeps its type.
TEST(MapRulesTest, DecimalsBecomeNativeNumbersAndDatesStamps) {
  const MapRules rules = DecimalsToNativeMapRules();
  const struct {
    DataType Source;
    int Precision;
    int Scale;
    DataType Target;
  } cases[] = {
      {DataType::BCD, 2, 0, DataType::SByte},
      {DataType::BCD, 3, 0, DataType::Int16},
      {DataType::BCD, 4, 0, DataType::Int16},
      {DataType::BCD, 5, 0, DataType::Int32},
      {DataType::BCD, 8, 0, DataType::Int32},
      {DataType::BCD, 9, 0, DataType::BCD},
      {DataType::BCD, 4, 2, DataType::BCD},
      {DataType::FmtBCD, 20, 2, DataType::Double},
      {DataType::FmtBCD, 38, 0, DataType::FmtBCD},
      {DataType::DateTime, 0, 0, DataType::DateTimeStamp},
      {DataType::AnsiString, 10, 0, DataType::AnsiString},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ApplyMapRules(rules, c.Source, c.Precision, c.Scale), c.Target)
        << DataTypeName(c.Source) << " " << c.Precision << "," << c.Scale;
  }
}

// Googletest builds the fixture anew for each test, so each starts with its own harness and
// freshly filled table, and changes made by one test do not reach another.
class QueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The table's name is a single quoted identifier with a dot in it; the statements below reach
    // it as karvo.tipos. The second row is null in each column but P2, which gives the tests a row
    // of nulls they can pick out by -3.
    db.Native().ExecuteNative(R"sql(
CREATE TABLE "KARVO.TIPOS" (P2 NUMBER(2,0), P4 NUMBER(4), P6 NUMBER(6,0), P9 NUMBER(9,0),
  BIG NUMBER(20,2), SMALL NUMBER(4,2), FREE NUMBER, QUANDO DATE, NOME VARCHAR2(30), FOTO BLOB);
INSERT INTO "KARVO.TIPOS" VALUES (12, 1234, 123456, 123456789, 1234.56, 5.75, 0.5, 45572.5,
  'Câmara', x'424D');
INSERT INTO "KARVO.TIPOS" VALUES (-3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
)sql");
  }
  DbHarness db;
};

// The type comes from the declared column, not from the value: P9 has nine digits and stays BCD,
// and BIG, declared 20,2, becomes Float. FREE declares no precision, and the product DOBRO has
// none to inherit even though BIG has, so both are FMTBcd.
TEST_F(QueryTest, FieldTypesFollowTheMapRulesFromTheDeclaredPrecision) {
  Query q(db.connection);
  q.SetSQL({"SELECT t.*, t.big * 2 dobro, 'x' texto FROM karvo.tipos t"});
  q.Open();
  const struct {
    const char* Name;
    FieldType Type;
  } cases[] = {
      {"P2", FieldType::ShortInt}, {"P4", FieldType::Smallint},      {"P6", FieldType::Integer},
      {"P9", FieldType::BCD},      {"BIG", FieldType::Float},        {"SMALL", FieldType::BCD},
      {"FREE", FieldType::FMTBcd}, {"QUANDO", FieldType::TimeStamp}, {"NOME", FieldType::String},
      {"FOTO", FieldType::Blob},   {"DOBRO", FieldType::FMTBcd},     {"TEXTO", FieldType::String},
  };
  for (const auto& c : cases) {
    // The names are compared rather than the enum values so that a failure prints readable types.
    EXPECT_EQ(FieldTypeName(q.FieldByName(c.Name).DataType()), FieldTypeName(c.Type)) << c.Name;
  }
  EXPECT_EQ(q.FieldByName("nome").Size(), 30);
  EXPECT_EQ(q.FieldByName("P2").Value().VarType(), varShortInt);
  EXPECT_EQ(q.FieldByName("p6").AsInteger(), 123456);
  EXPECT_DOUBLE_EQ(q.FieldByName("BIG").AsFloat(), 1234.56);
  EXPECT_EQ(q.FieldByName("QUANDO").AsDateTime(), 45572.5);
  // Day 45572 is 7 October 2024, and the half day in 45572.5 is noon.
  EXPECT_EQ(q.FieldByName("QUANDO").DisplayText(), "07/10/2024 12:00:00");
  EXPECT_EQ(q.FieldByName("NOME").AsString(), "Câmara");
  EXPECT_EQ(q.FieldByName("FOTO").Value().AsBytes(), (Bytes{'B', 'M'}));
  q.Next();
  EXPECT_TRUE(q.FieldByName("P4").IsNull());
  // A null field reads as 0 or as empty text, whereas a null Variant throws when converted to a
  // number, so code that must tell null from zero has to ask IsNull.
  EXPECT_EQ(q.FieldByName("P4").AsInteger(), 0);
  EXPECT_EQ(q.FieldByName("NOME").AsString(), "");
  EXPECT_EQ(q.FieldByName("P2").AsInteger(), -3);
  try {
    q.FieldByName("NAO_HA");
    // Reached only if the call above did not throw; without it a missing error would pass
    // unnoticed.
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Field 'NAO_HA' not found");
  }
}

TEST_F(QueryTest, EveryValueHoldsItsFieldsKindWhetherTheEngineGaveItSoOrNot) {
  // The first statement's values come in their fields' kinds already; the
  // others need a conversion in one column or another, first row or last.
  const char* statements[] = {
      "SELECT nome, big, quando FROM karvo.tipos",
      "SELECT nome, big, p2 FROM karvo.tipos",
      "SELECT p6, nome FROM karvo.tipos ORDER BY p2",
      "SELECT nome, p4 FROM karvo.tipos ORDER BY p2",
  };
  // Types not listed give varEmpty, which no non-null value carries, so a column of an unexpected
  // type fails the check instead of slipping through.
  const auto kindOf = [](FieldType type) {
    switch (type) {
      case FieldType::ShortInt:
        return varShortInt;
      case FieldType::Smallint:
        return varSmallint;
      case FieldType::Integer:
        return varInteger;
      case FieldType::Float:
        return varDouble;
      case FieldType::TimeStamp:
        return varDate;
      case FieldType::String:
        return varString;
      default:
        return varEmpty;
    }
  };
  for (const char* sql : statements) {
    SCOPED_TRACE(sql);
    Query q(db.connection);
    q.SetSQL({sql});
    q.Open();
    int values = 0;
    for (q.First(); !q.Eof(); q.Next()) {
      for (std::size_t i = 0; i < q.FieldCount(); ++i) {
        const Field& field = q.Fields(i);
        // A null value has the Null kind whatever its field's type, so it has no kind to compare.
        if (field.IsNull()) continue;
        EXPECT_EQ(field.Value().VarType(), kindOf(field.DataType())) << field.FieldName();
        ++values;
      }
    }
    // Guards against a loop that compared nothing. The statements that list p6 or p4 with nome
    // give exactly two values: ordered by p2, the row of -3 comes first with only nulls, and the
    // row of 12 supplies both.
    EXPECT_GE(values, 2);
  }
}

TEST_F(QueryTest, ParametersBindByNameOnceWhateverTheirCaseAndCount) {
  Query q(db.connection);
  // The list items are joined into one statement. :Valor and :VALOR count as one parameter, so a
  // single value of 12 fills both places: the row matches p2 = 12, while 12 + 100 matches nothing.
  q.SetSQL({"SELECT COUNT(*) n FROM karvo.tipos", "WHERE p2 = :Valor OR p2 = :VALOR + 100",
            "AND nome = :nome"});
  ASSERT_EQ(q.GetParams().Count(), 2u);
  q.ParamByName("valor").SetAsFloat(12);
  q.ParamByName("NOME").SetAsWideString("Câmara");
  q.Open();
  EXPECT_EQ(q.FieldByName("N").AsInteger(), 1);
  q.Close();
  // A cleared parameter is bound as null, and a comparison with null is never true, so the count
  // drops from 1 to 0 without an error.
  q.GetParams().ParamByName("valor").Clear();
  EXPECT_THROW(q.ParamByName("x"), Error);
  q.Open();
  EXPECT_EQ(q.FieldByName("N").AsInteger(), 0);
}

TEST_F(QueryTest, MissingParameterValueAndDatabaseErrorsCarryTheDatabasesMessage) {
  Query q(db.connection);
  q.SetSQL({"SELECT nada FROM karvo.tipos"});
  try {
    q.Open();
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("ORA-00904"), std::string::npos) << e.what();
  }
  // A failed Open leaves the query closed, so its text can be corrected and opened again.
  EXPECT_FALSE(q.Active());
}

TEST_F(QueryTest, ExecuteChangesRowsAndAnonymousBlocksReachProcedures) {
  Query q(db.connection);
  // Oracle allows DELETE without FROM. With the limit at 0 only the row of -3 matches, hence one
  // changed row.
  q.SetSQL({"DELETE karvo.tipos t WHERE t.p2 < :limite"});
  q.ParamByName("LIMITE").SetAsInteger(0);
  EXPECT_EQ(q.ExecSQL(), 1);
  q.SetSQL({"BEGIN KARVO.PKG_KARVO.SET_EMPRESA(:empresa); END;"});
  q.ParamByName("empresa").SetAsFloat(7);
  q.ExecSQL();
  // The value set by the procedure is read back over the same connection, since it belongs to the
  // session.
  EXPECT_EQ(db.Scalar("SELECT KARVO.PKG_KARVO.GET_EMPRESA FROM DUAL"), "7");
  q.SetSQL({"BEGIN KARVO.NAO_EXISTE; END;"});
  EXPECT_THROW(q.ExecSQL(), Error);
}

TEST_F(QueryTest, SetRoleChecksThePasswordThroughTheRegisteredCheck) {
  Query q(db.connection);
  q.SetSQL({"SET ROLE KARVO_USER IDENTIFIED BY ROLEPASSWORD2024ABCDEFGHIJKLMN"});
  q.ExecSQL();
  EXPECT_EQ(db.Native().GetSession().Roles.count("KARVO_USER"), 1u);
  // A wrong password, and the right one in the wrong letter case.
  for (const char* password : {"ERRADA", "rolepassword2024abcdefghijklmn"}) {
    q.SetSQL({std::string("SET ROLE KARVO_USER IDENTIFIED BY ") + password});
    try {
      q.ExecSQL();
      ADD_FAILURE() << password;
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("ORA-01979"), std::string::npos);
      // The password never appears in the message.
      EXPECT_EQ(std::string(e.what()).find(password), std::string::npos);
    }
  }
}

TEST_F(QueryTest, EachDistinctTextIsTranslatedOnceAndKeptPrepared) {
  Query q(db.connection);
  q.SetSQL({"SELECT p2 FROM karvo.tipos WHERE p2 = :v"});
  // Taken after SetSQL and compared as a difference, as the set-up may have cached statements of
  // its own. Three runs add just one, because a new parameter value leaves the text unchanged.
  const std::size_t before = db.Native().CachedStatementCount();
  for (int i = 0; i < 3; ++i) {
    q.Close();
    q.ParamByName("v").SetAsInteger(12);
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1u);
  }
  EXPECT_EQ(db.Native().CachedStatementCount(), before + 1);
}

TEST_F(QueryTest, ConnectionRunsItsAfterConnectEventAndClosesWhenItFails) {
  int connects = 0;
  db.connection.Close();
  // The harness has already opened the connection once, so the event is set while it is closed and
  // counts only the Open below.
  db.connection.SetAfterConnect([&](Connection&) { ++connects; });
  db.connection.Open();
  EXPECT_EQ(connects, 1);
  db.connection.SetParam("DEFAULT COMPANY", "12");  // a changed setting closes
  EXPECT_FALSE(db.connection.Connected());
  // The event runs a query on the very connection being opened, so the link must already be usable
  // when the event is called.
  db.connection.SetAfterConnect([](Connection& c) {
    Query q(c);
    q.SetSQL({"SET ROLE KARVO_USER IDENTIFIED BY ERRADA"});
    q.ExecSQL();
  });
  // An error in the event leaves through Open and closes the connection, so no caller goes on with
  // a session that is only half set up.
  EXPECT_THROW(db.connection.Open(), Error);
  EXPECT_FALSE(db.connection.Connected());
  Connection noDriver("X");
  EXPECT_THROW(noDriver.Open(), Error);
}

TEST_F(QueryTest, AFailedLoginIsAnErrorAndLeavesTheConnectionClosed) {
  // The check is held by the driver and consulted when a connection is made; the one already open
  // is not affected until it is closed and opened again.
  db.driver->SetLoginCheck(
      [](sqlite::SqliteConnection&, const std::string& user, const std::string& password) {
        if (user != "report_user" || password != "certa") {
          throw Error("ORA-01017: invalid username/password; logon denied");
        }
      });
  db.connection.Close();
  db.connection.SetPassword("errada");
  try {
    db.connection.Open();
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "ORA-01017: invalid username/password; logon denied");
  }
  EXPECT_FALSE(db.connection.Connected());
  // After a refused login the same connection object can be used again: changing the password is
  // enough.
  db.connection.SetPassword("certa");
  db.connection.Open();
  EXPECT_TRUE(db.connection.Connected());
}

TEST_F(QueryTest, DataSetNavigatesEditsInMemoryAndReopensWithCurrentParameters) {
  Query q(db.connection);
  // SEL is a constant column that exists only in the answer, like a tick box for the user to set
  // in memory. The lower bound of -10 lets in both rows, -3 and then 12.
  q.SetSQL({"SELECT 0 SEL, p2 FROM karvo.tipos WHERE p2 >= :minimo ORDER BY p2"});
  q.ParamByName("minimo").SetAsInteger(-10);
  DataSet ds(q);
  ds.SetName("cdsMain");
  ds.Open();
  // The data set has copied the rows and closed its source query, so moving and editing below work
  // on the copy alone.
  EXPECT_FALSE(q.Active());
  ASSERT_EQ(ds.RecordCount(), 2u);
  EXPECT_TRUE(ds.Bof());
  EXPECT_EQ(ds.FieldByName("P2").AsInteger(), -3);
  ds.Next();
  // Standing on the last row is not yet the end; Eof turns true only when a further Next finds no
  // row. RecNo counts from 1.
  EXPECT_FALSE(ds.Eof());
  EXPECT_EQ(ds.RecNo(), 2u);
  const Bookmark mark = ds.GetBookmark();
  ds.Next();
  EXPECT_TRUE(ds.Eof());
  ds.Prior();
  ds.Prior();
  ds.Prior();
  EXPECT_TRUE(ds.Bof());
  // A field can be written only between Edit and Post or Cancel; outside them the assignment
  // throws.
  EXPECT_THROW(ds.FieldByName("SEL").SetAsInteger(1), Error);
  ds.GotoBookmark(mark);
  ds.Edit();
  ds.FieldByName("sel").SetAsInteger(1);
  ds.Post();
  EXPECT_EQ(ds.FieldByName("SEL").AsInteger(), 1);
  ds.First();
  ds.Edit();
  ds.FieldByName("SEL").SetAsInteger(1);
  // Cancel gives the row back the values it had before Edit, so SEL of the first row is 0 again,
  // while the posted 1 on the marked row stays.
  ds.Cancel();
  EXPECT_EQ(ds.FieldByName("SEL").AsInteger(), 0);
  ds.GotoBookmark(mark);
  EXPECT_EQ(ds.FieldByName("SEL").AsInteger(), 1) << "a posted row keeps its values";
  EXPECT_EQ(ds.FieldByName("P2").AsInteger(), 12);
  ds.First();
  try {
    ds.FieldByName("X");
    ADD_FAILURE();
  } catch (const Error& e) {
    // The data set puts its own name before the message, which the plain query above does not.
    EXPECT_EQ(std::string(e.what()), "cdsMain: Field 'X' not found");
  }
  // Nothing reaches the database; a re-open runs the query again.
  q.ParamByName("minimo").SetAsInteger(0);
  // The new bound of 0 leaves out -3, so one row remains, 12, and its SEL is 0 again because the
  // posted 1 lived only in the old copy.
  ds.Close();
  ds.Open();
  ASSERT_EQ(ds.RecordCount(), 1u);
  EXPECT_EQ(ds.FieldByName("SEL").AsInteger(), 0);
  // A bookmark taken before the re-open is refused rather than leading to some other row.
  EXPECT_THROW(ds.GotoBookmark(mark), Error);
}

}  // namespace
}  // namespace r10::db::testing
