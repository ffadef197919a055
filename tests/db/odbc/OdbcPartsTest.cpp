// The parts of the driver that need no database: connection strings, the
// driver's diagnostics, column descriptions as the map rules see them,
// currency values as decimal text.
#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "db/odbc/Binding.h"
#include "db/odbc/ConnectionString.h"
#include "db/odbc/Diagnostics.h"
#include "db/odbc/Fetch.h"
#include "platform/Error.h"

namespace r10::db::odbc {
namespace {

using ::testing::HasSubstr;

// A value is braced where its characters call for it: the semicolon, equals sign and braces of the
// second case, the outer blanks of the third. Inside the braces a closing brace is doubled and an
// opening one is not, so a;b=c{d}e becomes {a;b=c{d}}e}. Colon and slash need no braces.
TEST(ConnectionStringTest, ValuesAreBracedSoNoCharacterEndsThem) {
  EXPECT_EQ(BracedValue("plain"), "plain");
  EXPECT_EQ(BracedValue("a;b=c{d}e"), "{a;b=c{d}}e}");
  EXPECT_EQ(BracedValue(" outer "), "{ outer }");
  EXPECT_EQ(BracedValue("srv:1521/PLANTA"), "srv:1521/PLANTA");
}

// The settings are, in order, driver, configured string, database, user and password. Without a
// configured string the text is built from DRIVER and DBQ; with one, the driver name and the
// database are left out.
TEST(ConnectionStringTest, TheLoginComesFromTheSettingsAfterTheDriverOrTheString) {
  EXPECT_EQ(
      LoginConnectionString({"Oracle in OraClient19", "", "srv:1521/PLANTA", "KARVO", "s;e}cret"}),
      "DRIVER=Oracle in OraClient19;DBQ=srv:1521/PLANTA;UID=KARVO;PWD={s;e}}cret};");
  // The trailing "; " is reduced to one semicolon before UID is appended, and an empty password
  // yields no PWD entry at all.
  EXPECT_EQ(LoginConnectionString({"ignored", "DSN=planta; ", "PLANTA", "KARVO", ""}),
            "DSN=planta;UID=KARVO;");
}

TEST(ConnectionStringTest, AConfiguredStringMayNotSetTheLoginNorLackADriver) {
  // Keys are found in any letter case and with blanks around the equals sign. The third string
  // passes because its UID and PWD stand inside a braced value, where }} is a literal brace and
  // does not end it; Server is the next real key. PWDHINT merely begins like PWD.
  const struct {
    const char* ConnectionString;
    bool Refused;
  } cases[] = {
      {"DSN=x;UID=scott", true},
      {"DSN=x; pwd = tiger", true},
      {"DSN=x;Description={UID=a;PWD=b}}c};Server=y", false},
      {"DSN=x;PWDHINT=1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ConnectionString);
    if (c.Refused) {
      EXPECT_THROW(LoginConnectionString({"", c.ConnectionString, "P", "u", "p"}), Error);
    } else {
      EXPECT_NO_THROW(LoginConnectionString({"", c.ConnectionString, "P", "u", "p"}));
    }
  }
  // With neither a driver nor a configured string there is nothing to connect through.
  EXPECT_THROW(LoginConnectionString({"", "", "PLANTA", "u", "p"}), Error);
}

TEST(DiagnosticsTest, TheServerTextWithoutComponentNamesAndWithItsState) {
  // The bracketed groups at the front and the line end go; the text between them stays as it is.
  EXPECT_EQ(WithoutComponentPrefix("[Oracle][ODBC][Ora]ORA-00942: table or view does not exist\n"),
            "ORA-00942: table or view does not exist");
  // A bracket that is not closed is not a prefix, so the text stays whole.
  EXPECT_EQ(WithoutComponentPrefix("[unterminated"), "[unterminated");
  // Three records give two lines: the repeated one appears once, and each line ends with its own
  // state.
  EXPECT_EQ(DiagnosticMessage({{"42S02", "ORA-00942: table or view does not exist", 942},
                               {"42S02", "ORA-00942: table or view does not exist", 942},
                               {"01000", "second", 0}},
                              "fallback"),
            "ORA-00942: table or view does not exist (SQLSTATE 42S02)\nsecond (SQLSTATE 01000)");
  EXPECT_EQ(DiagnosticMessage({}, "fallback"), "fallback");
}

TEST(DiagnosticsTest, WhatMeansTheLinkIsGone) {
  // HY000 is the general error state, so it cannot decide alone: for those two records the answer
  // has to come from the rest of the record. A timeout is not a lost link, as the connection may
  // still be usable.
  const struct {
    Diagnostic Record;
    bool Lost;
  } cases[] = {
      {{"08S01", "Communication link failure", 0}, true},
      {{"HY000", "ORA-03113: end-of-file on communication channel", 3113}, true},
      {{"HY000", "ORA-00028: your session has been killed", 28}, true},
      {{"57P01", "terminating connection due to administrator command", 0}, true},
      {{"42S02", "ORA-00942: table or view does not exist", 942}, false},
      {{"HYT00", "Timeout expired", 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Record.Text);
    EXPECT_EQ(MeansLostConnection({c.Record}), c.Lost);
  }
}

TEST(CurrencyTextTest, FourPlacesExactlyAndOutOfRangeRefused) {
  // Digits past the fourth place are rounded: 0.00004 becomes 0.0000, without a sign or an
  // exponent.
  const struct {
    double Value;
    const char* Text;
  } cases[] = {
      {0, "0.0000"},
      {12345678.75, "12345678.7500"},
      {-0.0001, "-0.0001"},
      {-12.3456, "-12.3456"},
      // 16 digits: more than a double's 15 that a text conversion keeps.
      {123456789012.3456, "123456789012.3456"},
      {0.00004, "0.0000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(CurrencyText(c.Value, "v"), c.Text);
  }
  // Both signs of 1e15 are past the accepted range; NaN compares false with everything, so a plain
  // range comparison could miss it.
  for (const double bad : {1e15, -1e15, std::nan("")}) {
    // Caught by hand because the message matters too: it has to name the parameter, written with
    // its colon. ADD_FAILURE covers the case where nothing is thrown.
    try {
      CurrencyText(bad, "valor");
      ADD_FAILURE() << bad << " was taken";
    } catch (const Error& error) {
      EXPECT_THAT(error.what(), HasSubstr(":valor"));
    }
  }
}

// What Oracle's driver reports for NUMBER(p,s) (SQL_DECIMAL, p, s), DATE
// (a timestamp) and the rest, typed by the connection's map rules as the
// embedded engine's columns are.
TEST(ColumnTypesTest, DescriptionsThroughTheMapRules) {
  const struct {
    SQLSMALLINT SqlType;
    SQLULEN Size;
    SQLSMALLINT Digits;
    FieldType Field;
  } cases[] = {
      {SQL_DECIMAL, 2, 0, FieldType::ShortInt},
      {SQL_DECIMAL, 4, 0, FieldType::Smallint},
      {SQL_NUMERIC, 8, 0, FieldType::Integer},
      {SQL_DECIMAL, 9, 0, FieldType::BCD},
      {SQL_DECIMAL, 10, 2, FieldType::BCD},
      {SQL_DECIMAL, 38, 2, FieldType::Float},
      {SQL_DECIMAL, 38, 0, FieldType::FMTBcd},
      {SQL_DECIMAL, 0, 0, FieldType::FMTBcd},
      {SQL_TYPE_TIMESTAMP, 19, 0, FieldType::TimeStamp},
      {SQL_TYPE_DATE, 10, 0, FieldType::TimeStamp},
      {SQL_DOUBLE, 15, 0, FieldType::Float},
      {SQL_INTEGER, 10, 0, FieldType::Integer},
      {SQL_VARCHAR, 40, 0, FieldType::String},
      {SQL_WVARCHAR, 40, 0, FieldType::WideString},
      {SQL_LONGVARBINARY, 0, 0, FieldType::Blob},
      {SQL_GUID, 36, 0, FieldType::String},
  };
  // For decimals without places the precision picks the type: 2 gives ShortInt, 4 Smallint, 8
  // Integer, and 9 is already BCD. At precision 38 the scale decides, Float for 2 and FMTBcd for
  // 0; a size of 0 is treated like 38 with no places.
  const MapRules rules = DecimalsToNativeMapRules();
  for (const auto& c : cases) {
    const ColumnDesc desc = DescribeColumn("C", c.SqlType, c.Size, c.Digits);
    SCOPED_TRACE(std::to_string(c.SqlType) + "(" + std::to_string(c.Size) + "," +
                 std::to_string(c.Digits) + ")");
    // Type names are compared instead of enum values so that a failure prints something readable.
    EXPECT_EQ(
        FieldTypeName(FieldTypeOf(ApplyMapRules(rules, desc.Type, desc.Precision, desc.Scale))),
        FieldTypeName(c.Field));
  }
}

}  // namespace
}  // namespace r10::db::odbc
