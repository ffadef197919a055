// Texts at the edges of what the translator takes: every one gives a
// translation or a clean error, in time proportional to its length.
#include <gtest/gtest.h>
#include <string>

#include "DbHarness.h"
#include "platform/Error.h"

namespace r10::db::testing {
namespace {

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += text;
  return out;
}

// Translates without running anything. An empty result means the text was accepted, and the search
// for a code then fails the test.
std::string ErrorOf(DbHarness& db, const std::string& sql) {
  try {
    db.Native().TranslatedText(sql);
    return "";
  } catch (const Error& e) {
    return e.what();
  }
}

TEST(TranslatorLimitsTest, DeepOrLongTextsAreRefusedCleanly) {
  DbHarness db;
  // The string with \0 is given its length, 18, so the NUL stays inside the text instead of ending
  // it.
  const struct {
    std::string Sql;
    const char* Code;
  } cases[] = {
      {"SELECT " + Repeat("(", 5000) + "1" + Repeat(")", 5000) + " FROM DUAL", "ORA-00972"},
      {"SELECT 1" + Repeat("+1", 5000) + " FROM DUAL", "ORA-01706"},
      {"SELECT " + Repeat("- ", 5000) + "1 FROM DUAL", "ORA-00972"},
      {"SELECT 1 FROM DUAL WHERE " + Repeat("NOT ", 5000) + "1 = 1", "ORA-00972"},
      {Repeat("SELECT * FROM (", 500) + "SELECT 1 FROM DUAL" + Repeat(")", 500), "ORA-00972"},
      {"", "ORA-00900"},
      {std::string("SELECT \0 FROM DUAL", 18), "ORA-00911"},
      {"\xff\xfe SELECT", "ORA-00900"},
      {"SELECT DECODE(1" + Repeat(", 1", 200) + ") FROM DUAL", "ORA-00939"},
      {"SELECT \"\" FROM DUAL", "ORA-00911"},
  };
  for (const auto& c : cases) {
    // Cut to 60 characters, as some of these texts run to thousands.
    SCOPED_TRACE(c.Sql.substr(0, 60));
    EXPECT_NE(ErrorOf(db, c.Sql).find(c.Code), std::string::npos) << ErrorOf(db, c.Sql);
  }
}

TEST(TranslatorLimitsTest, LongButReasonableTextsTranslateAndAnswer) {
  DbHarness db;
  // More pieces than an SQLite call takes.
  EXPECT_EQ(db.Scalar("SELECT 'a'" + Repeat(" || 'b'", 250) + " FROM DUAL"),
            "a" + std::string(250, 'b'));
  // The same shape as the refused sum above, with 300 additions instead of 5000.
  EXPECT_EQ(db.Scalar("SELECT 1" + Repeat("+1", 300) + " FROM DUAL"), "301");
  // A DECODE nested in its own operand stays linear in size.
  std::string nested = "1";
  // Each layer decodes 1 to 1, so the answer stays 1. Copying the operand into each of the three
  // comparisons would give 3^12 = 531441 copies of the innermost one, which the size limit below
  // rules out.
  for (int i = 0; i < 12; ++i)
    nested = "DECODE(" + nested + ", 1, 1, 2, 2, 3, 3, 0)";
  EXPECT_EQ(db.Scalar("SELECT " + nested + " FROM DUAL"), "1");
  EXPECT_LT(db.Native().TranslatedText("SELECT " + nested + " FROM DUAL").size(), 20000u);
}

TEST(TranslatorLimitsTest, SysdateIsOneValueForTheWholeStatement) {
  DbHarness db;
  double now = 45572.0;
  // Each call moves the clock on by one second, so two readings within a statement would differ.
  db.driver->SetClock([&] { return now += 1.0 / 86400; });
  // Reopened so that the session starts with the new clock in place.
  db.connection.Close();
  db.connection.Open();
  EXPECT_EQ(db.Scalar("SELECT CASE WHEN SYSDATE = SYSDATE THEN 'same' END FROM DUAL"), "same");
  // Here the two SYSDATEs stand in separate branches of a union; a reading for each would count 2.
  EXPECT_EQ(db.Scalar("SELECT COUNT(DISTINCT d) FROM (SELECT SYSDATE d FROM DUAL UNION ALL "
                      "SELECT SYSDATE FROM DUAL)"),
            "1");
}

}  // namespace
}  // namespace r10::db::testing
