// The ODBC driver against two real drivers: one table of cases, each run on
// SQLite's driver and PostgreSQL's (the cases that need a server, on
// PostgreSQL's alone).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

#include "OdbcHarness.h"
#include "db/Query.h"
#include "db/odbc/OdbcDriver.h"
#include "platform/DateTime.h"
#include "platform/Error.h"
#include "platform/FormatSettings.h"

namespace r10::db::odbc::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Returns the query already open, so a server error leaves this function as an exception. With
// maxRows at 0 the whole result is read, as HundredThousandRows relies on.
std::unique_ptr<Query> Opened(Connection& connection, const std::string& sql,
                              const ParamValues& params = {}, std::size_t maxRows = 0) {
  auto query = std::make_unique<Query>(connection);
  query->SetSQL({sql});
  for (const ParamValue& p : params)
    query->ParamByName(p.Name).SetValue(p.Value);
  query->SetMaxRows(maxRows);
  query->Open();
  return query;
}

// Counts code points by leaving out UTF-8 continuation bytes, those of the form 10xxxxxx. "ã" is
// C3 A3: C3 counts and A3 does not, which gives 1; an emoji of four bytes also gives 1.
std::int32_t Characters(std::string_view utf8) {
  std::int32_t count = 0;
  for (const char c : utf8)
    count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

// Only Error is turned into text; another exception type goes on and fails the test. The fallback
// text holds none of the fragments the cases look for, so a missing error fails them too.
std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& error) {
    return error.what();
  }
  return "<no error>";
}

// The cast to a reference throws std::bad_cast if the handle belongs to some other driver, so no
// null check is needed.
OdbcConnection& Native(Connection& connection) {
  return dynamic_cast<OdbcConnection&>(connection.Handle());
}

// ---- the cases ----

void MapRulesTypeEveryColumn(Harness& h) {
  // The harness sets the decimal map rules on its connections; this table has one column on each
  // side of their limits. On PostgreSQL numeric(8,0) becomes an Integer while numeric(9,0) is
  // already BCD, and numeric(20,2) goes to Float where numeric(10,2) stays BCD.
  const std::string table =
      h.Table("odbc_types",
              "p2 numeric(2,0), p4 numeric(4,0), p8 numeric(8,0), p9 numeric(9,0), "
              "big numeric(20,2), money numeric(10,2), stamp timestamp, name varchar(30), "
              "logo " +
                  h.BlobType());
  Run(h.Main(), "INSERT INTO " + table +
                    " VALUES (-12, 1234, 12345678, 123456789, 1234567890.25, 12345678.75, "
                    "'2024-10-07 14:05:09', 'Câmara', NULL)");
  auto q = Opened(h.Main(), "SELECT * FROM " + table);
  // SQLite's driver describes every NUMERIC(p,s) as a double: there no
  // decimal rule finds anything to apply to.
  const struct {
    const char* Column;
    FieldType Postgres;
    FieldType SQLite;
    // One text serves both drivers, whatever the field type. The decimal comma and the day-first
    // date come from the default FormatSettings that the fixture's SetUp puts in place.
    const char* Text;
  } expected[] = {
      {"p2", FieldType::ShortInt, FieldType::Float, "-12"},
      {"p4", FieldType::Smallint, FieldType::Float, "1234"},
      {"p8", FieldType::Integer, FieldType::Float, "12345678"},
      {"p9", FieldType::BCD, FieldType::Float, "123456789"},
      {"big", FieldType::Float, FieldType::Float, "1234567890,25"},
      {"money", FieldType::BCD, FieldType::Float, "12345678,75"},
      {"stamp", FieldType::TimeStamp, FieldType::TimeStamp, "07/10/2024 14:05:09"},
      {"name", FieldType::WideString, FieldType::String, "Câmara"},
      {"logo", FieldType::Blob, FieldType::Blob, ""},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.Column);
    Field& field = q->FieldByName(e.Column);
    EXPECT_EQ(FieldTypeName(field.DataType()),
              FieldTypeName(h.IsPostgres() ? e.Postgres : e.SQLite));
    EXPECT_EQ(field.AsString(), e.Text);
  }
  EXPECT_EQ(q->FieldByName("stamp").AsDateTime(),
            platform::EncodeDateTime({2024, 10, 7, 14, 5, 9}));
  // Precision and scale are checked only where the column arrives as BCD; SQLite's driver reports
  // these columns as doubles.
  if (h.IsPostgres()) {
    EXPECT_EQ(q->FieldByName("p9").Precision(), 9);
    EXPECT_EQ(q->FieldByName("money").Scale(), 2);
  }
}

void NullsOfEveryKindBothWays(Harness& h) {
  const std::string table = h.Table("odbc_nulls",
                                    "k integer, n numeric(8,0), d numeric(10,2), t timestamp, "
                                    "s varchar(20), w varchar(20), b " +
                                        h.BlobType());
  const std::string insert = "INSERT INTO " + table + " VALUES (:k, :n, :d, :t, :s, :w, :b)";
  // The w column gets a default-constructed Variant and the others Variant::Null(); both have to
  // arrive as SQL nulls.
  Run(h.Main(), insert,
      {{"k", Variant::Integer(1)},
       {"n", Variant::Null()},
       {"d", Variant::Null()},
       {"t", Variant::Null()},
       {"s", Variant::Null()},
       {"w", Variant()},
       {"b", Variant::Null()}});
  // The 125 milliseconds are there to be lost: the value read back is compared with ==, so a stamp
  // cut to whole seconds fails.
  const platform::TDateTime stamp = platform::EncodeDateTime({2024, 10, 7, 23, 59, 58, 125});
  Run(h.Main(), insert,
      {{"k", Variant::Integer(2)},
       {"n", Variant::Integer(-7)},
       {"d", Variant::Double(6.25)},
       {"t", Variant::Date(stamp)},
       {"s", Variant::String("a")},
       {"w", Variant::UString("b")},
       {"b", Variant::ByteArray({0, 1, 255})}});
  auto q = Opened(h.Main(), "SELECT * FROM " + table + " ORDER BY k");
  ASSERT_EQ(q->RecordCount(), 2u);
  // Starts at 1 because column 0 is k, the one value in this row that is not null.
  for (std::size_t c = 1; c < q->FieldCount(); ++c) {
    EXPECT_TRUE(q->Fields(c).IsNull()) << q->Fields(c).FieldName();
  }
  q->Next();
  EXPECT_EQ(q->FieldByName("n").AsInteger(), -7);
  EXPECT_EQ(q->FieldByName("d").AsFloat(), 6.25);
  EXPECT_EQ(q->FieldByName("t").AsDateTime(), stamp);
  EXPECT_EQ(q->FieldByName("s").AsString(), "a");
  EXPECT_EQ(q->FieldByName("w").AsString(), "b");
  // The zero byte comes first, so a value handled as a zero-terminated string would come back
  // empty.
  EXPECT_EQ(q->FieldByName("b").Value().AsBytes(), (Bytes{0, 1, 255}));
  // A null parameter compares as SQL's null: it finds nothing.
  auto none =
      Opened(h.Main(), "SELECT k FROM " + table + " WHERE n = :n", {{"n", Variant::Null()}});
  EXPECT_EQ(none->RecordCount(), 0u);
}

void Utf16AccentsBothWays(Harness& h) {
  // Latin accents, a character beyond Windows-1252, one beyond 16 bits.
  const std::string text = "Ação São João – Ωmega 😀";
  const std::string table = h.Table("odbc_utf16", "s varchar(80), w varchar(80)");
  Run(h.Main(), "INSERT INTO " + table + " VALUES (:s, :w)",
      {{"s", Variant::String(text)}, {"w", Variant::UString(text)}});
  // Accents travel here by three ways at once: in the literal within the SQL text, in the
  // parameter the server compares with, and in the columns read back. A wrong conversion of the
  // parameter alone would leave no row.
  auto q = Opened(h.Main(),
                  "SELECT s, w, length(s) AS n, 'Açougue ' || s AS joined FROM " + table +
                      " WHERE s = :s AND w = :s",
                  {{"s", Variant::UString(text)}});
  ASSERT_EQ(q->RecordCount(), 1u);
  EXPECT_EQ(q->FieldByName("s").AsString(), text);
  EXPECT_EQ(q->FieldByName("w").AsString(), text);
  // The server counts characters, not bytes or UTF-16 units.
  EXPECT_EQ(q->FieldByName("n").AsInteger(), Characters(text));
  EXPECT_EQ(q->FieldByName("joined").AsString(), "Açougue " + text);
}

void Windows1252Accents(Harness& h) {
  // Mostly characters that take two or three bytes in UTF-8 but one in Windows-1252; the euro
  // sign, for one, is three bytes against one. That gap is what the byte count below relies on.
  const std::string text = "€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ ÀÉÎÕÜçãº";
  auto c = h.Connect(true);
  // This table is made on the case's own connection and not through Harness::Table, so the harness
  // will not drop it. The case drops it at the end, and here too in case an earlier run stopped
  // halfway.
  Run(*c, "DROP TABLE IF EXISTS odbc_cp1252");
  Run(*c, "CREATE TABLE odbc_cp1252 (s varchar(80))");
  Run(*c, "INSERT INTO odbc_cp1252 VALUES (:s)", {{"s", Variant::UString(text)}});
  auto q = Opened(*c,
                  "SELECT s, length(s) AS chars, octet_length(s) AS bytes, "
                  "current_setting('server_encoding') AS encoding FROM odbc_cp1252");
  EXPECT_EQ(q->FieldByName("s").AsString(), text);
  EXPECT_EQ(q->FieldByName("encoding").AsString(), "WIN1252");
  // One byte per character: stored in Windows-1252, not as UTF-8.
  EXPECT_EQ(q->FieldByName("chars").AsInteger(), Characters(text));
  EXPECT_EQ(q->FieldByName("bytes").AsInteger(), Characters(text));
  // A character the code page lacks is the server's error, nothing else.
  const std::string error = ErrorOf([&] {
    Run(*c, "INSERT INTO odbc_cp1252 VALUES (:s)", {{"s", Variant::UString("Ωmega")}});
  });
  EXPECT_THAT(error, HasSubstr("WIN1252"));
  EXPECT_THAT(error, HasSubstr("(SQLSTATE "));
  // Still one row: the refused insert left nothing behind, and the connection goes on working
  // after the error.
  EXPECT_EQ(Opened(*c, "SELECT s FROM odbc_cp1252")->RecordCount(), 1u);
  Run(*c, "DROP TABLE odbc_cp1252");
}

// Currency goes as decimal text that a real driver takes: all 16 digits
// reach the server and a NUMERIC column (PostgreSQL's driver would keep them
// from a double too; the text itself is CurrencyTextTest's). SQLite has no
// exact decimal to keep them in.
void CurrencyArrivesAsAnExactDecimal(Harness& h) {
  const std::string table = h.Table("odbc_currency", "v numeric(19,4)");
  Run(h.Main(), "INSERT INTO " + table + " VALUES (:v)",
      {{"v", Variant::Currency(123456789012.3456)}});
  // One unit of the column's last decimal, and negative: it would vanish if the value were rounded
  // to fewer places. ORDER BY v puts it first.
  Run(h.Main(), "INSERT INTO " + table + " VALUES (:v)", {{"v", Variant::Currency(-0.0001)}});
  // The server itself turns the number into text, so no conversion to a double on the way back can
  // hide or cause a lost digit.
  auto q = Opened(h.Main(), "SELECT CAST(v AS varchar(30)) AS t FROM " + table + " ORDER BY v");
  ASSERT_EQ(q->RecordCount(), 2u);
  EXPECT_EQ(q->FieldByName("t").AsString(), "-0.0001");
  q->Next();
  EXPECT_EQ(q->FieldByName("t").AsString(), "123456789012.3456");
  // What the server is sent is the decimal itself, not a double's digits.
  auto sent = Opened(h.Main(), "SELECT CAST(:v AS varchar(30)) AS sent",
                     {{"v", Variant::Currency(123456789012.3456)}});
  // No column is involved this time, so a numeric type cannot have tidied up the digits.
  EXPECT_EQ(sent->FieldByName("sent").AsString(), "123456789012.3456");
}

void NamedParameterUsedTwice(Harness& h) {
  // The parameter is written once as :lo and once as :LO, and one value given for "lo" has to fill
  // both places. With lo 10 and span 3 the condition is 10 <= i < 13, giving 10, 11 and 12.
  const std::string sql =
      "SELECT i FROM (" + h.Series(100) + ") s WHERE i >= :lo AND i < :LO + :span ORDER BY i";
  std::vector<std::int64_t> seen;
  for (const int lo : {10, 50}) {
    auto q = Opened(h.Main(), sql, {{"lo", Variant::Integer(lo)}, {"span", Variant::Integer(3)}});
    for (q->First(); !q->Eof(); q->Next())
      seen.push_back(q->Fields(0).AsInteger());
  }
  EXPECT_EQ(seen, (std::vector<std::int64_t>{10, 11, 12, 50, 51, 52}));
  // One text, prepared once on the connection.
  const std::size_t prepared = Native(h.Main()).PreparedCount();
  Opened(h.Main(), sql, {{"lo", Variant::Integer(1)}, {"span", Variant::Integer(1)}});
  EXPECT_EQ(Native(h.Main()).PreparedCount(), prepared);
}

void HundredThousandRows(Harness& h) {
  // The columns mix numbers, texts of changing length, a constant and a null in every tenth row,
  // so a value carried over from a neighbouring row or block would show in the checks below.
  const std::string sql =
      "SELECT i, i * 2 AS twice, 'row ' || i AS label, CASE WHEN i % 10 = 0 THEN NULL ELSE i END "
      "AS gaps, i % 7 AS week, 'x' AS flag FROM (" +
      h.Series(100000) + ") s ORDER BY i";
  auto q = Opened(h.Main(), sql);
  ASSERT_EQ(q->RecordCount(), 100000u);
  double sum = 0;
  std::size_t nulls = 0;
  for (q->First(); !q->Eof(); q->Next()) {
    sum += q->Fields(0).AsFloat();
    nulls += q->FieldByName("gaps").IsNull() ? 1 : 0;
  }
  // 1 + 2 + ... + 100000 is 100000 * 100001 / 2 = 5000050000, small enough for a double to hold
  // exactly, so == is right here.
  EXPECT_EQ(sum, 5000050000.0);
  // Multiples of 10 up to 100000: 100000 / 10 = 10000.
  EXPECT_EQ(nulls, 10000u);
  q->Last();
  EXPECT_EQ(q->FieldByName("label").AsString(), "row 100000");
  EXPECT_EQ(q->FieldByName("twice").AsInteger(), 200000);
  // Only what was asked for, however many the server has.
  EXPECT_EQ(Opened(h.Main(), sql, {}, 250)->RecordCount(), 250u);
}

void BlobOfOneMebibyte(Harness& h) {
  Bytes logo(1u << 20);
  // i * 7 alone would repeat every 256 bytes and hide a block that was lost, doubled or moved. The
  // i / 251 term shifts the pattern as it goes on: byte 251 is (1757 + 1) % 256 = 222.
  for (std::size_t i = 0; i < logo.size(); ++i)
    logo[i] = static_cast<std::uint8_t>((i * 7 + i / 251) % 256);
  const std::string table = h.Table("odbc_blob", "id integer, logo " + h.BlobType());
  Run(h.Main(), "INSERT INTO " + table + " VALUES (1, :logo)",
      {{"logo", Variant::ByteArray(logo)}});
  auto q = Opened(h.Main(), "SELECT logo FROM " + table + " WHERE id = :id",
                  {{"id", Variant::Integer(1)}});
  ASSERT_EQ(q->RecordCount(), 1u);
  const Bytes& read = q->Fields(0).Value().AsBytes();
  // The size is compared first, which tells a value cut short from one whose bytes changed.
  ASSERT_EQ(read.size(), logo.size());
  EXPECT_TRUE(read == logo);
}

void ServerErrorsLeaveTheConnectionUsable(Harness& h) {
  const std::string table = h.Table("odbc_errors", "k integer PRIMARY KEY");
  // This row is what the second INSERT of the same key collides with.
  Run(h.Main(), "INSERT INTO " + table + " VALUES (1)");
  const struct {
    std::string Sql;
    const char* Postgres;
    const char* SQLite;
  } cases[] = {
      {"SELECT * FROM odbc_no_such_table", "relation \"odbc_no_such_table\" does not exist",
       "no such table"},
      {"INSERT INTO " + table + " VALUES (1)", "(SQLSTATE 23505)", "UNIQUE constraint failed"},
      {"SELEC k FROM " + table, "syntax error", "syntax error"},
  };
  Run(h.Main(), "SELECT 1");
  OdbcConnection* before = &Native(h.Main());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Sql);
    const std::string error = ErrorOf([&] { Run(h.Main(), c.Sql); });
    EXPECT_THAT(error, HasSubstr(h.IsPostgres() ? c.Postgres : c.SQLite));
    EXPECT_THAT(error, HasSubstr("(SQLSTATE "));
    EXPECT_THAT(error, Not(HasSubstr("[")));  // no driver component names
  }
  // Besides showing that the connection still answers, the count of 1 shows that the rejected
  // INSERT added nothing.
  EXPECT_EQ(Opened(h.Main(), "SELECT k FROM " + table)->RecordCount(), 1u);
  EXPECT_EQ(&Native(h.Main()), before);  // the same session throughout
}

void ExecuteCountsTheRowsItChanged(Harness& h) {
  const std::string table = h.Table("odbc_changes", "k integer, v varchar(10)");
  for (int k = 1; k <= 3; ++k) {
    Query insert(h.Main());
    insert.SetSQL({"INSERT INTO " + table + " VALUES (:k, NULL)"});
    insert.ParamByName("k").SetAsInteger(k);
    EXPECT_EQ(insert.ExecSQL(), 1);
  }
  Query update(h.Main());
  update.SetSQL({"UPDATE " + table + " SET v = :v WHERE k >= :k"});
  update.ParamByName("v").SetAsString("x");
  update.ParamByName("k").SetAsInteger(2);
  EXPECT_EQ(update.ExecSQL(), 2);
  // Only k is set again; v keeps the value it was given before the first run. No row has k >= 9,
  // and a statement that changes nothing answers 0 and raises no error.
  update.ParamByName("k").SetAsInteger(9);
  EXPECT_EQ(update.ExecSQL(), 0);
}

void WrongPasswordIsRefusedWithoutQuotingIt(Harness& h) {
  const std::string secret = "Errada-Nunca-Mostrada-7";
  auto c = h.ConnectAs("r10app", secret);
  const std::string error = ErrorOf([&] { c->Open(); });
  EXPECT_THAT(error, HasSubstr("password authentication failed"));
  EXPECT_THAT(error, HasSubstr("(SQLSTATE 08001)"));
  // Looks for a fragment from the middle of the password, so a message quoting just part of it
  // would be caught as well.
  EXPECT_THAT(error, Not(HasSubstr("Nunca")));
  EXPECT_FALSE(c->Connected());
}

void PasswordsWithSeparatorsLogIn(Harness& h) {
  // Every character that means something in a connection string.
  const std::string password = "a;b}c{d=e f}}g'h";
  // Creating and dropping a role is done as the administrator. The DROP that comes first clears a
  // role left by a run that did not reach its end.
  auto admin = h.ConnectAdmin();
  Run(*admin, "DROP ROLE IF EXISTS r10odd");
  // The doubled quote is SQL's way to write one quote inside a literal, so the role's password is
  // the same text as the constant above. The doubled brace has no such meaning in SQL and stays
  // two characters.
  Run(*admin, "CREATE ROLE r10odd LOGIN PASSWORD 'a;b}c{d=e f}}g''h'");
  auto c = h.ConnectAs("r10odd", password);
  EXPECT_EQ(Opened(*c, "SELECT current_user AS who")->Fields(0).AsString(), "r10odd");
  c.reset();
  // Has one closing brace where the password has two. Its refusal shows that the server really
  // compares passwords and that the pair of braces counts as two characters.
  auto wrong = h.ConnectAs("r10odd", "a;b}c{d=e f}g'h");
  EXPECT_THROW(wrong->Open(), Error);
  Run(*admin, "DROP ROLE r10odd");
}

// Fetches 100,000 rows whose 50,000th calls `serverFunction`, which breaks
// the link; returns the error, which must say the link was lost.
std::string LostMidFetch(Connection& c, const std::string& serverFunction) {
  // The opened query is thrown away at once, so the loss has to come out of Open() itself. The
  // break lies halfway, after 49,999 good rows, and those must not be passed off as a complete
  // result.
  const std::string error = ErrorOf([&] {
    Opened(c, "SELECT i, CASE WHEN i = 50000 THEN " + serverFunction +
                  "() ELSE 0 END AS stop FROM generate_series(1, 100000) i");
  });
  EXPECT_THAT(error, HasSubstr("A conexão com o banco de dados foi perdida"));
  return error;
}

void ServerStoppedMidFetchThenTheNextUseReconnects(Harness& h) {
  // Its destructor brings the server back for the cases that follow, also when an exception leaves
  // this one early. Being declared first, it runs last, after the connection is gone.
  struct Restart {
    ~Restart() { ServerScript("ensure"); }
  } restart;
  int setUps = 0;
  auto c = h.Connect();
  // Set before Open because the set-up callback reads it back from the connection's parameters
  // each time it runs.
  c->SetParam("DEFAULT COMPANY", "12");
  // The session set-up as the library makes it: role, language settings,
  // company; here in PostgreSQL's words.
  c->SetAfterConnect([&](Connection& s) {
    ++setUps;
    Run(s, "SET ROLE karvo_user");
    Run(s, "SET DateStyle = 'SQL, DMY'");
    Opened(s, "SELECT set_config('karvo.empresa', :empresa, false)",
           {{"empresa", Variant::String(s.Params().Value("DEFAULT COMPANY"))}});
  });
  c->Open();
  // The role's statement carries no secret here, but is never kept.
  EXPECT_EQ(Native(*c).PreparedCount(), 2u);
  EXPECT_THAT(LostMidFetch(*c, "stop_server_here"), HasSubstr("(SQLSTATE "));
  // Failing does not connect again by itself: the count moves only once the connection is next
  // used.
  EXPECT_EQ(setUps, 1);

  // The server has to be up again before the next query, since that query is what opens the new
  // session.
  ServerScript("ensure");
  // Role, date style and company belong to a session, so the new one has them only if the callback
  // ran again in full.
  auto q = Opened(*c,
                  "SELECT current_user AS who, current_setting('karvo.empresa') AS company, "
                  "current_setting('DateStyle') AS style");
  EXPECT_EQ(setUps, 2);
  EXPECT_EQ(q->FieldByName("who").AsString(), "karvo_user");
  EXPECT_EQ(q->FieldByName("company").AsString(), "12");
  EXPECT_EQ(q->FieldByName("style").AsString(), "SQL, DMY");
}

// The server ends this session alone (as an administrator's kill would) and
// stays up: the lost link without a restart, which runs under Wine too.
void SessionEndedMidFetchThenTheNextUseReconnects(Harness& h) {
  int setUps = 0;
  auto c = h.Connect();
  c->SetAfterConnect([&](Connection& s) {
    ++setUps;
    Run(s, "SET ROLE karvo_user");
  });
  c->Open();
  // 57P01 is PostgreSQL's admin_shutdown, the code a session gets when it is ended from outside.
  EXPECT_THAT(LostMidFetch(*c, "end_session_here"), HasSubstr("(SQLSTATE 57P01)"));
  EXPECT_EQ(setUps, 1);

  // Nothing is restarted in between: the server never went down, so this query can connect at
  // once.
  auto q = Opened(*c, "SELECT current_user AS who, count(*) AS n FROM generate_series(1, 3)");
  EXPECT_EQ(setUps, 2);
  EXPECT_EQ(q->FieldByName("who").AsString(), "karvo_user");
  EXPECT_EQ(q->FieldByName("n").AsInteger(), 3);
}

void SlowStatementStoppedByTheTimeout(Harness& h) {
  OdbcSettings settings;
  // One second against a sleep of sixty, so the limit is sure to be reached long before the
  // statement could finish.
  settings.QueryTimeoutSeconds = 1;
  auto c = h.Connect(false, settings);
  int setUps = 0;
  c->SetAfterConnect([&](Connection&) { ++setUps; });
  const std::string error = ErrorOf([&] { Opened(*c, "SELECT pg_sleep(60) AS slept"); });
  EXPECT_THAT(error, HasSubstr("(SQLSTATE "));
  EXPECT_THAT(error, HasSubstr("canceling statement due to statement timeout"));
  // The statement was stopped, not the session.
  EXPECT_EQ(Opened(*c, "SELECT 1 AS one")->Fields(0).AsInteger(), 1);
  // The first query opened the connection and made this 1. Had the timeout cost the session, the
  // SELECT just above would have needed a second set-up.
  EXPECT_EQ(setUps, 1);
}

// ---- the table ----

struct Case {
  const char* Name;
  bool NeedsServer;  // PostgreSQL's driver only
  void (*Body)(Harness&);
  // Starts the stopped server again with postgres-server, which a process
  // under Wine cannot run.
  bool RestartsTheServer = false;
};

// Run parameters point into this array, so it must outlive the tests. A case that leaves out the
// last value keeps RestartsTheServer at false.
const Case kCases[] = {
    {"MapRulesTypeEveryColumn", false, MapRulesTypeEveryColumn},
    {"NullsOfEveryKindBothWays", false, NullsOfEveryKindBothWays},
    {"Utf16AccentsBothWays", false, Utf16AccentsBothWays},
    {"Windows1252Accents", true, Windows1252Accents},
    {"CurrencyArrivesAsAnExactDecimal", true, CurrencyArrivesAsAnExactDecimal},
    {"NamedParameterUsedTwice", false, NamedParameterUsedTwice},
    {"HundredThousandRows", false, HundredThousandRows},
    {"BlobOfOneMebibyte", false, BlobOfOneMebibyte},
    {"ServerErrorsLeaveTheConnectionUsable", false, ServerErrorsLeaveTheConnectionUsable},
    {"ExecuteCountsTheRowsItChanged", false, ExecuteCountsTheRowsItChanged},
    {"WrongPasswordIsRefusedWithoutQuotingIt", true, WrongPasswordIsRefusedWithoutQuotingIt},
    {"PasswordsWithSeparatorsLogIn", true, PasswordsWithSeparatorsLogIn},
    {"ServerStoppedMidFetchThenTheNextUseReconnects", true,
     ServerStoppedMidFetchThenTheNextUseReconnects, true},
    {"SessionEndedMidFetchThenTheNextUseReconnects", true,
     SessionEndedMidFetchThenTheNextUseReconnects},
    {"SlowStatementStoppedByTheTimeout", true, SlowStatementStoppedByTheTimeout},
};

using Run_ = std::tuple<Backend, const Case*>;

// Eight of the fifteen cases run on both drivers and seven on PostgreSQL alone, which makes 8 + 15
// = 23 runs, or 22 on Windows.
std::vector<Run_> AllRuns() {
  std::vector<Run_> runs;
  for (const Backend backend : {Backend::SQLite, Backend::PostgreSQL}) {
    for (const Case& c : kCases) {
#ifdef _WIN32
      // ServerScript throws in a Windows process, so a case that depends on it could not pass
      // there.
      if (c.RestartsTheServer) continue;
#endif
      if (!c.NeedsServer || backend == Backend::PostgreSQL) runs.emplace_back(backend, &c);
    }
  }
  return runs;
}

// The expected texts are Brazilian; under Wine the machine's own settings
// would otherwise apply.
class OdbcDriverTest : public ::testing::TestWithParam<Run_> {
 protected:
  void SetUp() override { platform::LibraryFormatSettings() = platform::FormatSettings{}; }
  void TearDown() override { platform::LibraryFormatSettings() = saved_; }

 private:
  // Filled during construction, before SetUp overwrites the shared settings, so TearDown can
  // restore them for whatever test comes next.
  platform::FormatSettings saved_ = platform::LibraryFormatSettings();
};

// The Harness constructor asks for the PostgreSQL server's state whichever backend it is given, so
// the SQLite runs too fail with an error when that server was never started.
TEST_P(OdbcDriverTest, Case) {
  Harness harness(std::get<0>(GetParam()));
  std::get<1>(GetParam())->Body(harness);
}

// Gives names such as SQLite_BlobOfOneMebibyte. Without the prefix, the cases that run on both
// drivers would produce duplicate names, which GoogleTest rejects.
std::string RunName(const ::testing::TestParamInfo<Run_>& run) {
  return std::string(std::get<0>(run.param) == Backend::SQLite ? "SQLite_" : "PostgreSQL_") +
         std::get<1>(run.param)->Name;
}

INSTANTIATE_TEST_SUITE_P(Drivers, OdbcDriverTest, ::testing::ValuesIn(AllRuns()), RunName);

}  // namespace
}  // namespace r10::db::odbc::testing
