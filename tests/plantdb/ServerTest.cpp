/*
 * Exercises the plant server through db::Connection and db::Query, as a client would. One plant
 * file is generated for the suite and given a few known rows through plain SQLite; each test then
 * registers the server on a new driver and connects to that file. A full session logs on, enables
 * the role with its password and runs the language procedure, and the tests check what is refused
 * before each step and what works after it. Others compare answers for many records with single
 * calls, or change the file through a second SQLite handle to see that the next statement notices.
 * Since the file is shared, a test that alters its stored tables puts the old values back.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "db/Connection.h"
#include "db/Query.h"
#include "plantdb/Generator.h"
#include "plantdb/Server.h"
#include "platform/DateTime.h"
#include "platform/Error.h"
#include "support/TempFolder.h"

namespace r10::plantdb {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

// Appended without quotes to SET ROLE ... IDENTIFIED BY, so it has to remain a single plain word.
constexpr const char* kRolePassword = "ROLEPASSWORD2024";
constexpr const char* kUserPassword = "senha-do-demo";

// A small generated plant with a hand-made slaughter record 999999 whose
// half carcasses and anomalies the tests know by heart.
class PlantServerTest : public ::testing::Test {
 protected:
  // Runs once for the suite: generate, add the known rows, close. The file is complete and
  // released before the first test connects to it.
  static void SetUpTestSuite() {
    folder_ = new test::TempFolder;
    file_ = folder_->Text() + "plant.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    PlantOptions options;
    options.Carcasses = 40;
    options.Chambers = 2;
    GeneratePlant(db, options,
                  {kRolePassword, {{"KARVO", kUserPassword, {1, 2}}, {"QUALIDADE", "outra", {1}}}});
    // Record 999999 has half A (band 1) at pH 5.60 and half B (band 2) at 6.10; record 999998 has
    // half A alone, at 7.00. For 999999 the PH anomalies are 02 and 08 on A and 02 on B, with one
    // VISCERA anomaly, 06, on A. The inserts name no columns, so the values must follow the
    // tables' column order. Expected results further down depend on these numbers.
    const char* fixture = R"sql(
      INSERT INTO "KARVO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM" VALUES
        (999001, 1, 999999, 1, 5.60, 'EX', 1), (999002, 1, 999999, 2, 6.10, 'NC', 3),
        (999003, 1, 999998, 1, 7.00, 'NC', 5);
      INSERT INTO "KARVO_PEC.HISTORICO_ANOMALIA" VALUES
        (999001, 999999, 'PH', 'A', '02'), (999002, 999999, 'PH', 'A', '08'),
        (999003, 999999, 'PH', 'B', '02'), (999004, 999999, 'VISCERA', 'A', '06');
    )sql";
    ASSERT_EQ(sqlite3_exec(db, fixture, nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }

  // Each test gets its own driver, so nothing a driver holds passes from one test to the next. The
  // server must be registered on it before Connect opens a connection.
  void SetUp() override {
    driver_ = std::make_shared<db::sqlite::SqliteDriver>();
    RegisterPlantServer(*driver_);
  }

  // Only logs on; the role is still off, which the tests of refused access rely on. The default
  // for the database is evaluated at each call, so it picks up the path set in SetUpTestSuite. A
  // refused logon leaves as an exception from Open, and the unique_ptr frees the connection.
  std::unique_ptr<db::Connection> Connect(const std::string& user = "karvo",
                                          const std::string& password = kUserPassword,
                                          const std::string& database = file_) {
    auto connection = std::make_unique<db::Connection>("DBXConnection");
    connection->SetDriver(driver_);
    connection->SetDatabase(database);
    connection->SetUserName(user);
    connection->SetPassword(password);
    connection->Open();
    return connection;
  }

  // Logs on, enables the role and the session's language settings.
  std::unique_ptr<db::Connection> Session(const std::string& user = "karvo",
                                          const std::string& password = kUserPassword) {
    auto connection = Connect(user, password);
    Execute(*connection, std::string("SET ROLE KARVO_USER IDENTIFIED BY ") + kRolePassword);
    // Until this has run, numbers are written with a decimal point: the same query gives 03.50
    // before it and 03,50 after.
    Execute(*connection, "BEGIN KARVO.SET_NLS_PARAMETERS; END;");
    return connection;
  }

  static void Execute(db::Connection& connection, const std::string& sql) {
    db::Query query(connection);
    query.SetSQL({sql});
    query.ExecSQL();
  }

  // Returns the first field of each row as text. NULL becomes "<null>", which keeps it apart from
  // an empty string.
  static std::vector<std::string> Column(db::Connection& connection, const std::string& sql) {
    db::Query query(connection);
    query.SetSQL({sql});
    query.Open();
    std::vector<std::string> values;
    for (query.First(); !query.Eof(); query.Next()) {
      values.push_back(query.Fields(0).IsNull() ? "<null>" : query.Fields(0).AsString());
    }
    return values;
  }

  // "<no row>" tells a query that found nothing from a function that answered NULL, which arrives
  // here as "<null>".
  static std::string Scalar(db::Connection& connection, const std::string& sql) {
    const auto values = Column(connection, sql);
    return values.empty() ? "<no row>" : values.front();
  }

  // Turns a thrown Error into its message. Success gives "(no error)", so a test expecting an ORA-
  // code fails with readable text; exceptions of other types are not caught and fail the test
  // themselves.
  template <class Call>
  static std::string ErrorOf(Call&& call) {
    try {
      call();
    } catch (const Error& error) {
      return error.what();
    }
    return "(no error)";
  }

  static test::TempFolder* folder_;
  static std::string file_;
  std::shared_ptr<db::sqlite::SqliteDriver> driver_;
};

test::TempFolder* PlantServerTest::folder_ = nullptr;
std::string PlantServerTest::file_;

// A wrong password and an unknown user must give the same ORA-01017, so the code does not tell
// whether the user exists. A missing file is ORA-12154 even with a correct user and password.
TEST_F(PlantServerTest, LogonFailuresAreTheServersAndNeverRepeatThePassword) {
  const struct {
    const char* Case;
    std::string User;
    std::string Password;
    std::string Database;
    const char* Error;
  } cases[] = {
      {"wrong password", "KARVO", "senha-errada-123", file_, "ORA-01017"},
      {"unknown user", "NINGUEM", kUserPassword, file_, "ORA-01017"},
      {"empty password", "KARVO", "", file_, "ORA-01017"},
      {"missing database file", "KARVO", kUserPassword, file_ + ".missing", "ORA-12154"},
  };
  for (const auto& c : cases) {
    const std::string message = ErrorOf([&] { Connect(c.User, c.Password, c.Database); });
    EXPECT_THAT(message, HasSubstr(c.Error)) << c.Case;
    // Every string contains the empty one, so the check below would fail for the case without a
    // password.
    if (!c.Password.empty()) {
      EXPECT_THAT(message, Not(HasSubstr(c.Password))) << c.Case;
    }
  }
  EXPECT_NO_THROW(Connect("Karvo", kUserPassword));  // user names ignore case
}

TEST_F(PlantServerTest, ADatabaseThatIsNotAPlantIsRefused) {
  const std::string empty = folder_->Text() + "empty.db";
  sqlite3* db = nullptr;
  sqlite3_open(empty.c_str(), &db);
  // One table makes this a well-formed SQLite file, so it is refused for lacking the plant's
  // content. The code is the one a missing file gets.
  sqlite3_exec(db, "CREATE TABLE T (A)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  EXPECT_THAT(ErrorOf([&] { Connect("KARVO", kUserPassword, empty); }), HasSubstr("ORA-12154"));
}

// A plant file cut short or damaged opens and would answer wrongly: it is
// refused at the connect with the file and the cause named (an empty one as
// no plant).
TEST_F(PlantServerTest, AFileCutShortOrDamagedIsRefusedByName) {
  // Writes a changed copy of the plant under a new name; the shared file itself is only read.
  const auto variant = [](const char* name, const std::function<void(std::string&)>& change) {
    std::ifstream in(file_, std::ios::binary);
    // The extra parentheses around the first iterator keep this line from being parsed as a
    // function declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    change(bytes);
    const std::string path = folder_->Text() + name;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed out.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  };
  // Taken from the intact file, whose header states the same length. If it had 102400 bytes, the
  // copy without its last byte would be reported as having 102399 where the header indicates
  // 102400.
  const std::uintmax_t size = std::filesystem::file_size(file_);
  const struct {
    std::string Path;
    std::string Cause;
  } cases[] = {
      {variant("one-byte-short.db", [](std::string& b) { b.pop_back(); }),
       "está incompleto: tem " + std::to_string(size - 1) + " bytes, e seu cabeçalho indica " +
           std::to_string(size) + "."},
      {variant("half.db", [](std::string& b) { b.resize(b.size() / 2); }), "está incompleto"},
      {variant("empty-file.db", [](std::string& b) { b.clear(); }), "está vazio."},
      {variant("text.db", [](std::string& b) { b = "SERVER NAME=plant.db\n"; }),
       "não é um banco de dados SQLite."},
      // The second page's b-tree header overwritten: SQLite's check finds it.
      {variant("damaged.db",
               [](std::string& b) {
                 // Bytes 16 and 17 of an SQLite file hold the page size, high byte first: 0x10 and
                 // 0x00 give 4096, which is also the offset where the second page begins. The
                 // casts stop a byte above 0x7F from becoming negative. The file keeps its length,
                 // so a comparison of sizes cannot find this damage.
                 const std::size_t page =
                     (static_cast<unsigned char>(b[16]) << 8) | static_cast<unsigned char>(b[17]);
                 for (std::size_t i = page; i < page + 12; ++i)
                   b[i] = '\x7f';
               }),
       "está danificado (verificação do SQLite: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    const std::string message = ErrorOf([&] { Connect("KARVO", kUserPassword, c.Path); });
    EXPECT_THAT(message, HasSubstr("\"" + c.Path + "\" " + c.Cause));
    EXPECT_THAT(message, ::testing::Not(HasSubstr(kUserPassword)));
  }
  // The untouched file still connects, so the refusals above come from the changes made to the
  // copies.
  EXPECT_NO_THROW(Connect());
}

TEST_F(PlantServerTest, ThePlantTablesNeedTheRoleAndItsPassword) {
  auto connection = Connect();
  // The same query runs before and after the role is enabled: first the table is reported as
  // unknown, at the end it gives a count.
  const std::string read = "SELECT COUNT(*) FROM KARVO_PEC.LOTE_ABATE";
  EXPECT_THAT(ErrorOf([&] { Scalar(*connection, read); }), HasSubstr("ORA-00942"));
  // Every open reads the session's own tables to know whether a kept result
  // still holds; that read passes the rules, the user's own does not.
  EXPECT_EQ(Scalar(*connection, "SELECT 'X' FROM DUAL"), "X");
  EXPECT_THAT(ErrorOf([&] { Scalar(*connection, "SELECT COUNT(*) FROM KARVO.CLAUSULA_IN"); }),
              HasSubstr("ORA-00942"));
  // A wrong password and a missing one both give ORA-01979, while a role other than KARVO_USER
  // gives ORA-01924. The message must not repeat the password that was tried.
  const std::string wrong =
      ErrorOf([&] { Execute(*connection, "SET ROLE KARVO_USER IDENTIFIED BY CHUTE123"); });
  EXPECT_THAT(wrong, AllOf(HasSubstr("ORA-01979"), Not(HasSubstr("CHUTE123"))));
  EXPECT_THAT(ErrorOf([&] { Execute(*connection, "SET ROLE KARVO_USER"); }),
              HasSubstr("ORA-01979"));
  EXPECT_THAT(ErrorOf([&] { Execute(*connection, "SET ROLE DBA IDENTIFIED BY X"); }),
              HasSubstr("ORA-01924"));
  Execute(*connection, std::string("SET ROLE KARVO_USER IDENTIFIED BY ") + kRolePassword);
  EXPECT_EQ(Scalar(*connection, read), "6");  // the main line's batch and five of other cases
}

// Runs with the role enabled, so these refusals are not for want of it. A plant table can be read
// but not changed, hence ORA-01031 for the delete; the server's own PLANTDB tables are reported as
// unknown, ORA-00942, even for reading.
TEST_F(PlantServerTest, OnlyTheScratchTableMayBeWrittenAndTheServersOwnTablesStayHidden) {
  auto connection = Session();
  Execute(*connection, "INSERT INTO KARVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (4, 1)");
  EXPECT_EQ(Scalar(*connection, "SELECT COUNT(*) FROM KARVO.CLAUSULA_IN WHERE CHAVE = 4"), "1");
  EXPECT_THAT(ErrorOf([&] { Execute(*connection, "DELETE KARVO_PEC.LOTE_ABATE WHERE 1 = 1"); }),
              HasSubstr("ORA-01031"));
  EXPECT_THAT(ErrorOf([&] { Scalar(*connection, "SELECT COUNT(*) FROM PLANTDB.USUARIO"); }),
              HasSubstr("ORA-00942"));
}

TEST_F(PlantServerTest, EachSessionHasItsOwnScratchListsAndCompany) {
  // Both sessions have the same user, driver and file, so only the connection itself can keep
  // their lists and company apart.
  auto first = Session();
  auto second = Session();
  Execute(*first, "INSERT INTO KARVO.CLAUSULA_IN (CHAVE, CARACTER) VALUES (3, 'UE')");
  Execute(*first, "BEGIN KARVO.PKG_KARVO.SET_EMPRESA(7); END;");
  EXPECT_EQ(Scalar(*second, "SELECT COUNT(*) FROM KARVO.CLAUSULA_IN"), "0");
  EXPECT_EQ(Scalar(*first, "SELECT KARVO.PKG_KARVO.GET_EMPRESA FROM DUAL"), "7");
  // A session that never set a company reads NULL, not the 7 of its neighbour.
  EXPECT_EQ(Scalar(*second, "SELECT KARVO.PKG_KARVO.GET_EMPRESA FROM DUAL"), "<null>");
}

TEST_F(PlantServerTest, LanguageSettingsChangeOnlyAfterTheProcedure) {
  auto connection = Connect();
  Execute(*connection, std::string("SET ROLE KARVO_USER IDENTIFIED BY ") + kRolePassword);
  // The two times lie 3/24 + 50/1440 of a day apart, which is 3 hours 50 minutes. The result 03.50
  // therefore shows hours and minutes, not decimal hours, which would be 3.83. The D in the format
  // stands for the session's decimal character, the part that the procedure changes.
  const std::string hours =
      "SELECT TO_CHAR(KARVO.HORAS(KARVO.DIFERENCA_DATA_HORA(H.DATA_ABERTURA_CAMARA, "
      "H.DATA_ABERTURA_CAMARA + 3 / 24 + 50 / 1440)), 'FM999900D00') FROM "
      "KARVO_PEC.HISTORICO_ABERTURA_CAMARA H WHERE H.ID_HISTORICO_ABERTURA_CAMARA = 1";
  EXPECT_EQ(Scalar(*connection, hours), "03.50");
  Execute(*connection, "BEGIN KARVO.SET_NLS_PARAMETERS; END;");
  EXPECT_EQ(Scalar(*connection, hours), "03,50");
  EXPECT_EQ(Scalar(*connection,
                   "SELECT COUNT(*) FROM KARVO_PEC.HISTORICO_ABERTURA_CAMARA WHERE DATA_ABATE = "
                   "'07/10/2024' AND ID_LINHA_PRODUCAO = 1"),
            "5");  // two chambers, the last opened twice, an inactive one, a tunnel
}

TEST_F(PlantServerTest, CompaniesFollowTheUsersGrants) {
  const std::string lines =
      "SELECT L.DESCRICAO FROM KARVO_PCP.LINHA_PRODUCAO L WHERE L.ATIVA = 1 AND "
      "L.TIPO_PROCESSO = 'M' AND KARVO.PERMISSAO_EMPRESA(L.CODIGO_EMPRESA) = 1 ORDER BY 1";
  // KARVO was granted companies 1 and 2, QUALIDADE company 1 alone. The same query thus loses
  // ABATE MS, the line of company 2, for the second user.
  auto karvo = Session();
  auto quality = Session("QUALIDADE", "outra");
  EXPECT_EQ(Column(*karvo, lines), (std::vector<std::string>{"ABATE BOVINOS", "ABATE MS"}));
  EXPECT_EQ(Column(*quality, lines), (std::vector<std::string>{"ABATE BOVINOS"}));
}

// A market is listed when the pH of the halves asked for lies within its limits. At 5.60 all six
// fit; at 6.10 UE, HL and RUS drop out. For 'AB' a market must accept both values, which leaves
// the list of B, and leaving the band out gives the same answer. A record without half carcasses
// yields NULL, not the full list.
TEST_F(PlantServerTest, DestinationsFollowThePhOfTheConsideredHalves) {
  auto connection = Session();
  const struct {
    const char* Call;
    const char* Text;
  } cases[] = {
      {"999999, 'A'", "UE, HL, CHN, RUS, MI, ARA"},  // 5.60
      {"999999, 'B'", "CHN, MI, ARA"},               // 6.10
      {"999999, 'AB'", "CHN, MI, ARA"},              // both halves must fit
      {"999999", "CHN, MI, ARA"},
      {"999998, 'A'", "MI, ARA"},  // 7.00: only the open-ended ranges
      {"123456789", "<null>"},     // no half carcass recorded
  };
  for (const auto& c : cases) {
    EXPECT_EQ(
        Scalar(*connection, std::string("SELECT KARVO_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO(") +
                                c.Call + ") FROM DUAL"),
        c.Text)
        << c.Call;
  }
}

// A statement asking for many records is answered from one read of the
// anomaly table; every answer must be the one a single call gives.
TEST_F(PlantServerTest, AnomaliesOfManyRecordsInOneStatementMatchSingleCalls) {
  auto connection = Session();
  const char* item = "KARVO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM";
  // First each row asks for its own half, A for band 1 and B otherwise; then each row asks for
  // both halves of its record.
  for (const char* band : {"DECODE(I.BANDA, 1, 'A', 'B')", "'AB'"}) {
    // Gives texts such as 999999:A. Both queries sort by the item's key, so entry i of one list
    // belongs to entry i of the other.
    const std::vector<std::string> ids =
        Column(*connection, std::string("SELECT I.ID_REGISTRO_ABATE || ':' || ") + band + " FROM " +
                                item + " I ORDER BY I.ID_HISTORICO_ABERTURA_CAMARA_ITEM");
    const std::vector<std::string> many =
        Column(*connection,
               std::string("SELECT KARVO_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL("
                           "I.ID_REGISTRO_ABATE, 'PH', 0, 0, ") +
                   band + ") FROM " + item + " I ORDER BY I.ID_HISTORICO_ABERTURA_CAMARA_ITEM");
    // The 40 generated carcasses alone bring 80 halves; a smaller plant could fall below this
    // limit and leave the whole read untested.
    ASSERT_GT(many.size(), 64u) << "enough records to read the table whole";
    ASSERT_EQ(many.size(), ids.size());
    int withCodes = 0;
    for (std::size_t i = 0; i < ids.size(); ++i) {
      // Splits 999999:A into the record 999999 and the band A for the single call.
      const std::size_t colon = ids[i].find(':');
      const std::string one = Scalar(
          *connection, "SELECT KARVO_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL(" +
                           ids[i].substr(0, colon) + ", 'PH', 0, 0, '" + ids[i].substr(colon + 1) +
                           "') FROM DUAL");
      EXPECT_EQ(many[i], one) << ids[i];
      if (one != "<null>") ++withCodes;
    }
    // If every answer were NULL, the comparisons above would agree without proving anything.
    EXPECT_GT(withCodes, 0);
  }
}

TEST_F(PlantServerTest, DestinationsAreReadAgainByEveryStatement) {
  auto connection = Session();
  // Two equal calls in one statement, which must give equal answers.
  const std::string both =
      "SELECT KARVO_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO(999999, 'A') FROM DUAL UNION ALL "
      "SELECT KARVO_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO(999999, 'A') FROM DUAL";
  EXPECT_EQ(Column(*connection, both),
            (std::vector<std::string>{"UE, HL, CHN, RUS, MI, ARA", "UE, HL, CHN, RUS, MI, ARA"}));
  // Another session retires a market; this session's next statement sees it.
  sqlite3* other = nullptr;
  // A plain SQLite handle stands for the other session. It does not pass through the server's
  // rules, and outside a transaction each update is committed as soon as it has run.
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  sqlite3_exec(other, "UPDATE \"KARVO_PEC.DESTINO_ABATE\" SET ATIVO = 0 WHERE SIGLA = 'HL'",
               nullptr, nullptr, nullptr);
  EXPECT_EQ(Scalar(*connection,
                   "SELECT KARVO_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO(999999, 'A') FROM DUAL"),
            "UE, CHN, RUS, MI, ARA");
  // Restores HL, since other tests on this file expect it among the markets.
  sqlite3_exec(other, "UPDATE \"KARVO_PEC.DESTINO_ABATE\" SET ATIVO = 1 WHERE SIGLA = 'HL'",
               nullptr, nullptr, nullptr);
  sqlite3_close(other);
}

// Records asked for by the dozen are answered from one read of the
// measurements, kept from statement to statement while the stored tables
// stay as they were: every answer is a single call's, and another session's
// commit is seen by the next statement.
TEST_F(PlantServerTest, DestinationsOfManyRecordsFollowOneReadUntilTheTablesChange) {
  auto connection = Session();
  const std::string item = "KARVO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM";
  const std::string destination = "KARVO_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO(";
  const std::string order = " I ORDER BY I.ID_HISTORICO_ABERTURA_CAMARA_ITEM";
  // Has no ORDER BY, so that a UNION ALL can be appended to it further down.
  const std::string all = "SELECT " + destination +
                          "I.ID_REGISTRO_ABATE, DECODE(I.BANDA, 1, 'A', 'B')) FROM " + item + " I";
  // This text already ends in the alias " I" with which the order text begins; substr(2) drops
  // those two characters so that the alias appears once.
  const std::string many = all + order.substr(2);
  // Builds the arguments of each single call as text, for example 999999, 'A'. Inside an SQL
  // literal a quote is written twice, hence the runs of quotes.
  const std::vector<std::string> calls =
      Column(*connection,
             "SELECT I.ID_REGISTRO_ABATE || ', ''' || DECODE(I.BANDA, 1, 'A', 'B') || '''' FROM " +
                 item + order);
  // The second round may be answered from the measurements kept by the first and must still match
  // the single calls.
  for (int statement = 0; statement < 2; ++statement) {
    const std::vector<std::string> answers = Column(*connection, many);
    ASSERT_GT(answers.size(), 64u) << "enough records to read the table whole";
    ASSERT_EQ(answers.size(), calls.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
      EXPECT_EQ(answers[i], Scalar(*connection, "SELECT " + destination + calls[i] + ") FROM DUAL"))
          << calls[i];
    }
  }
  // Another session measures half carcass 999999 A again (its 5.60 fits
  // every market); the last call of the next statement comes from a new
  // whole read.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  // Changes band 1 of record 999999, its half A, and leaves B at 6.10. The SQLite result is
  // returned so that the first change can be asserted: without it the comparison at the end would
  // mean nothing.
  auto measure = [&](const std::string& ph) {
    const std::string sql = "UPDATE \"" + item + "\" SET VALOR_PH = " + ph +
                            " WHERE ID_REGISTRO_ABATE = 999999 AND BANDA = 1";
    return sqlite3_exec(other, sql.c_str(), nullptr, nullptr, nullptr);
  };
  ASSERT_EQ(measure("7.00"), SQLITE_OK);
  const std::vector<std::string> after =
      Column(*connection, all + " UNION ALL SELECT " + destination + "999999, 'A') FROM DUAL");
  // Sets the pH back to the value that other tests expect from the shared file.
  measure("5.60");
  sqlite3_close(other);
  // The last row comes from the call added by UNION ALL. At 7.00 only MI and ARA remain; an answer
  // from the earlier read would still list all six markets of 5.60.
  EXPECT_EQ(after.back(), "MI, ARA");
}

// Codes are joined by a comma without a space, in the order recorded. For 'AB' the two of A come
// first and then that of B, so 02 appears twice: repeats are kept. The control point filters,
// which leaves VISCERA with 06 alone, and a record with a half carcass but no anomaly gives NULL.
TEST_F(PlantServerTest, AnomaliesByControlPointAndBandInRecordingOrder) {
  auto connection = Session();
  const struct {
    const char* Arguments;
    const char* Codes;
  } cases[] = {
      {"999999, 'PH', 0, 0, 'A'", "02,08"},     {"999999, 'PH', 0, 0, 'B'", "02"},
      {"999999, 'PH', 0, 0, 'AB'", "02,08,02"}, {"999999, 'VISCERA', 0, 0, 'AB'", "06"},
      {"999998, 'PH', 0, 0, 'AB'", "<null>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(
        Scalar(
            *connection,
            std::string("SELECT KARVO_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL(") +
                c.Arguments + ") FROM DUAL"),
        c.Codes)
        << c.Arguments;
  }
}

TEST_F(PlantServerTest, BatchesNameTheirCattleOwnerAndFarm) {
  auto connection = Session();
  const std::string owner =
      Scalar(*connection, "SELECT karvo_pec.pkg_lote_abate.nome_pecuarista_lote(1) FROM DUAL");
  const std::string farm =
      Scalar(*connection, "SELECT karvo_pec.pkg_lote_abate.propriedade_rural_lote(1) FROM DUAL");
  // The generated names are not fixed here: the owner only has to be present, and the farm must
  // contain one of three usual words. A batch that does not exist gives NULL instead of an error.
  EXPECT_NE(owner, "<null>");
  EXPECT_THAT(farm,
              ::testing::AnyOf(HasSubstr("Fazenda"), HasSubstr("Sítio"), HasSubstr("Estância")));
  EXPECT_EQ(
      Scalar(*connection, "SELECT karvo_pec.pkg_lote_abate.nome_pecuarista_lote(424242) FROM DUAL"),
      "<null>");
}

}  // namespace
}  // namespace r10::plantdb
