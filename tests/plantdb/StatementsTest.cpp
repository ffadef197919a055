// The report's statements on a small plant whose every row is known: each
// expectation below was worked out by hand from the rows of the fixture.
#include <algorithm>
#include <cstdio>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "db/Connection.h"
#include "db/Query.h"
#include "db/ReportStatements.h"
#include "plantdb/PasswordHash.h"
#include "plantdb/Schema.h"
#include "plantdb/Server.h"
#include "platform/DateTime.h"
#include "support/TempFolder.h"

namespace r10::plantdb {
namespace {

namespace statements = db::testing;
using Rows = std::vector<std::string>;

// Dates here are serial day numbers whose fraction is the time of day: 45572.5 in the fixture is
// noon on this day, and 45571 is the day before.
constexpr double kDay = 45572;  // 07/10/2024
// Reaches the database only as a salted hash, stored for the role KARVO_USER in SetUpTestSuite.
constexpr const char* kRolePassword = "ROLEPASSWORD2024ABCDEFGHIJKLMN";

// Company 12 with lines 10 (own inspection number and site) and 11 (neither),
// a non-slaughter line, an inactive line, and company 13 with a line.
// Chambers 1 and 2 active, 3 inactive, 4 a tunnel. Openings on the day:
// 100 and 101 in chamber 1 (twice on one day), 102 in chamber 2 with
// maturation, 104 in the inactive chamber, 105 on line 11; 103 the day before.
// Slaughter records: 1 (batch 1, EX), 2 (batch 1, NC, destination MI),
// 3 (batch 2, EX, band 2 to ARA), 4 (batch 1, condemned), 5 to 7 elsewhere.
constexpr const char* kFixture = R"sql(
INSERT INTO "KARVO_FIS.EMPRESA" VALUES
  (12, 'FRIGO DOZE', '1234', 'Barretos', 'SP', X'424D00'),
  (13, 'FRIGO TREZE', '4321', 'Campo Grande', 'MS', NULL);
INSERT INTO "KARVO_PEC.PARAMETROS" VALUES (12, 'Observação doze', 1, 1), (13, NULL, 0, 0);
INSERT INTO "KARVO_PCP.LINHA_PRODUCAO" VALUES
  (10, 12, 'ABATE UM', 1, 'M', '5555', 'Unidade I'), (11, 12, 'ABATE DOIS', 1, 'M', NULL, NULL),
  (12, 12, 'DESOSSA', 1, 'D', NULL, NULL), (13, 13, 'ABATE MS', 1, 'M', NULL, NULL),
  (14, 12, 'PARADA', 0, 'M', NULL, NULL);
INSERT INTO "KARVO_VEN.ENTIDADE" VALUES (1, 1001, 'OPERADOR UM'), (50, 5050, 'PECUARISTA UM'),
  (51, 5051, 'PECUARISTA DOIS');
INSERT INTO "KARVO_MAT.CAMARA" VALUES (1, 101, 1, 'CAMARA A', 1, 'C'), (2, 102, 2, 'CAMARA B', 1, 'C'),
  (3, 103, 3, 'CAMARA C', 0, 'C'), (4, 104, 4, 'TUNEL', 1, 'T'), (5, 105, 5, 'CAMARA OUTRA', 1, 'C');
INSERT INTO "KARVO_MAT.ALMOXARIFADO" VALUES (10, 12, 'EXPEDICAO'), (20, 13, 'OUTRA');
INSERT INTO "KARVO_MAT.ENDERECO_ALMOXARIFADO" VALUES (1, 10, 1, 'A'), (2, 10, 2, 'B'),
  (3, 10, 3, 'C'), (4, 10, 4, 'T'), (5, 20, 5, 'O');
INSERT INTO "KARVO_PEC.DESTINO_ABATE" VALUES
  (1, 'UE', 'União Europeia', 'A', 5.40, 5.80, 5.40, 6.00, 'P', 1, 1),
  (2, 'MI', 'Mercado Interno', 'C', 5.30, NULL, 5.30, NULL, 'P', 1, 2),
  (3, 'ARA', 'Árabes', 'D', NULL, NULL, NULL, NULL, 'P', 1, 3),
  (4, 'GRX', 'Graxaria', NULL, NULL, NULL, NULL, NULL, 'G', 1, 9),
  (5, 'RUS', 'Rússia', 'B', NULL, 6.00, NULL, 6.20, 'P', 0, 4);
INSERT INTO "KARVO_PEC.PROPRIEDADE_RURAL" VALUES (1, 'Fazenda Um', 'Colina', 'SP'),
  (2, 'Fazenda Dois', 'Guaíra', 'SP');
INSERT INTO "KARVO_PEC.ORDEM_COMPRA_GADO" VALUES (1, 12, 50, 1, 45569), (2, 12, 51, 2, 45569),
  (3, 12, 50, 1, 45568), (4, 13, 51, 2, 45569);
INSERT INTO "KARVO_PEC.LOTE_ABATE" VALUES (1, 1, 45572, 1, 1, 5), (2, 2, 45572, 2, 2, 1),
  (3, 1, 45571, 3, 1, 1), (4, 3, 45572, 4, 1, 1);
INSERT INTO "KARVO_PEC.DIA" VALUES (1, '105000000000001');
INSERT INTO "KARVO_PEC.IDADE" VALUES (1, '24 a 36 meses');
INSERT INTO "KARVO_PEC.QUALIDADE_CARCACA" VALUES (1, 'Mediana'), (2, 'Uniforme');
INSERT INTO "KARVO_PEC.TIPIFICACAO_GADO" VALUES (1, 'NORMAL', 0, NULL),
  (2, 'CONDENADA', 1, 'CONDENAÇÃO TOTAL');
INSERT INTO "KARVO_PEC.MOTIVO_DESCLASSIFICACAO" VALUES ('02', 'Hematoma'), ('08', 'Carne escura');
INSERT INTO "KARVO_PEC.CARCACA_PESAGEM" VALUES (1, 1, 130.5, 128.0, 1, 2), (2, 2, 120.0, NULL, 1, NULL);
INSERT INTO "KARVO_PEC.REGISTRO_ABATE" VALUES
  (1, 12, 1, 1, 'BRC1', 1, 1, 'M', 1, 2, 1, 'EX', NULL, NULL),
  (2, 12, 1, 2, 'BRC2', NULL, 1, 'F', 1, 1, 1, 'NC', 2, NULL),
  (3, 12, 2, 3, 'BRC3', NULL, NULL, NULL, 2, 2, 1, 'EX', NULL, 3),
  (4, 12, 1, 4, 'BRC4', NULL, 1, 'M', 1, 1, 2, 'CD', NULL, NULL),
  (5, 12, 3, 1, 'BRC5', NULL, 1, 'M', 1, 1, 1, 'EX', NULL, NULL),
  (6, 12, 1, 6, 'BRC6', NULL, 1, 'M', 1, 1, 1, 'EX', NULL, NULL),
  (7, 12, 1, 7, 'BRC7', NULL, 1, 'M', 1, 1, 1, 'EX', NULL, NULL);
INSERT INTO "KARVO_PEC.HISTORICO_ABERTURA_CAMARA" VALUES
  (100, 10, 1, 1, 45572, 45572.5, 45572.5 + 3.0 / 24 + 50.0 / 1440, 1, 1, 0, NULL, NULL, 1, NULL,
   NULL, 4.5, NULL, NULL, NULL, 12.0, NULL),
  (101, 10, 1, 99, 45572, 45572.6, 45573.6, 2, 2, 0, NULL, NULL, 1, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL),
  (102, 10, 2, 1, 45572, 45572.5, 45573.5, 3, 3, 1, NULL, NULL, 1, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL),
  (103, 10, 1, 1, 45571, 45571.5, 45572.5, 4, 4, 0, NULL, NULL, 1, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL),
  (104, 10, 3, 1, 45572, 45572.5, 45573.5, 5, 5, 0, NULL, NULL, 1, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL),
  (105, 11, 2, 1, 45572, 45572.5, 45573.5, 6, 6, 0, NULL, NULL, 1, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL);
INSERT INTO "KARVO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM" VALUES
  (1, 100, 1, 1, 5.60, 'EX', 1), (2, 100, 1, 2, 5.70, 'EX', 1),
  (3, 100, 2, 1, 6.30, 'NC', 2), (4, 100, 2, 2, 6.20, 'NC', 2),
  (5, 101, 3, 1, 5.50, 'EX', 2), (6, 101, 3, 2, 5.45, 'EX', 3),
  (7, 102, 4, 1, 5.90, 'NC', 1), (8, 102, 4, 2, 5.95, 'NC', 5),
  (9, 103, 5, 1, 5.60, 'EX', 1), (10, 103, 5, 2, 5.60, 'EX', 1),
  (11, 104, 6, 1, 5.60, 'EX', 1), (12, 104, 6, 2, 5.60, 'EX', 1),
  (13, 105, 7, 1, 5.60, 'EX', 1), (14, 105, 7, 2, 5.60, 'EX', 1);
INSERT INTO "KARVO_PEC.HISTORICO_ANOMALIA" VALUES (1, 2, 'PH', 'A', '08'), (2, 2, 'PH', 'B', '02'),
  (3, 3, 'PH', 'A', '99'), (4, 1, 'VISCERA', 'A', '02');
)sql";

// All tests share one database file, built once, while each test gets its own session. A test that
// changes rows in the file must put them back, because the expectations of the other tests count
// on the fixture as written. The lists written by Fill need no clearing at the end:
// LookupsLeaveOutWhatTheListsAlreadyHold starts from empty lists although other tests fill the
// same keys on their own connections.
class StatementsTest : public ::testing::Test {
 protected:
  // Builds the file through SQLite itself, not through the library under test. The order matters:
  // schema, fixture rows, then the hashed role and users, without which no session of SessionOf
  // could log in.
  static void SetUpTestSuite() {
    folder_ = new test::TempFolder;
    // Plain concatenation, so Text() has to end in a path separator for the file to land inside
    // the folder.
    file_ = folder_->Text() + "fixture.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    std::string script = SchemaScript();
    script += kFixture;
    // sqlite3_exec runs the whole script and stops at the first statement that fails, so the
    // message printed here belongs to that statement.
    ASSERT_EQ(sqlite3_exec(db, script.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    // Both tables, for the role and for the users, take the same four values: name, salt, hash and
    // iteration count. The count is stored with the hash because the same password gives another
    // hash under another count.
    const auto insertHash = [&](const char* table, const char* name, const char* password) {
      const PasswordHash hash = HashPassword(password, 1000);
      sqlite3_stmt* statement = nullptr;
      // A placeholder can't stand for a table name, so it is joined into the text. The quotes are
      // needed because the name contains a dot, which SQLite would otherwise read as a schema
      // followed by a table.
      const std::string sql = std::string("INSERT INTO \"") + table + "\" VALUES (?, ?, ?, ?)";
      sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
      sqlite3_bind_text(statement, 1, name, -1, SQLITE_STATIC);
      // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes. The name above is bound as
      // SQLITE_STATIC, without a copy, which holds only because the callers pass string literals.
      sqlite3_bind_blob(statement, 2, hash.Salt.data(), static_cast<int>(hash.Salt.size()),
                        SQLITE_TRANSIENT);
      sqlite3_bind_blob(statement, 3, hash.Hash.data(), static_cast<int>(hash.Hash.size()),
                        SQLITE_TRANSIENT);
      sqlite3_bind_int(statement, 4, hash.Iterations);
      // EXPECT rather than ASSERT lets a failed insert still reach the finalize below;
      // sqlite3_close refuses to close a connection that has unfinalized statements.
      EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
      sqlite3_finalize(statement);
    };
    insertHash("PLANTDB.PAPEL", "KARVO_USER", kRolePassword);
    insertHash("PLANTDB.USUARIO", "KARVO", "demo");
    insertHash("PLANTDB.USUARIO", "QUALIDADE", "demo");
    // KARVO may see both companies and QUALIDADE only company 12; the test of the production lines
    // rests on this difference.
    sqlite3_exec(db,
                 "INSERT INTO \"PLANTDB.PERMISSAO_EMPRESA\" VALUES ('KARVO', 12), ('KARVO', 13), "
                 "('QUALIDADE', 12)",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  // Runs after the last test, when the connection_ of each test object is already gone, so no
  // session still has the file open.
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }

  // KARVO in company 12 is the session behind Main, PerOpening and Fill. Tests that need another
  // user or company make a second one with SessionOf.
  void SetUp() override { connection_ = SessionOf("KARVO", 12); }

  // A set-up session as the library makes one: role, language settings,
  // company.
  std::unique_ptr<db::Connection> SessionOf(const char* user, double company) {
    // Each session has its own driver, with the server's routines registered and the clock set
    // before the connection opens.
    auto driver = std::make_shared<db::sqlite::SqliteDriver>();
    RegisterPlantServer(*driver);
    // A fixed server time, 07/10/2024 14:05:09, lets ServerRoutines compare the clock statement
    // with an exact value.
    driver->SetClock([] { return platform::EncodeDateTime({2024, 10, 7, 14, 5, 9}); });
    auto connection = std::make_unique<db::Connection>("DBXConnection");
    connection->SetDriver(driver);
    connection->SetDatabase(file_);
    connection->SetUserName(user);
    connection->SetPassword("demo");
    connection->SetMapRules(db::DecimalsToNativeMapRules());
    connection->Open();
    Run(*connection, statements::kSetRole);
    // TOTAL_HORAS depends on these settings: with them 3 hours 50 minutes read 03:50, without them
    // 03.50, as HoursKeepThePointWithoutTheSessionsLanguageSettings shows.
    Run(*connection, statements::kSetNlsParameters);
    // The company set here decides which production lines come first, which logo is returned and
    // which batches and chambers the lookups offer.
    db::Query setCompany(*connection);
    setCompany.SetSQL(statements::kSetEmpresa);
    setCompany.ParamByName("empresa").SetAsFloat(company);
    setCompany.ExecSQL();
    return connection;
  }

  // For statements that take no parameters and return no rows.
  static void Run(db::Connection& connection, const std::vector<std::string>& sql) {
    db::Query query(connection);
    query.SetSQL(sql);
    query.ExecSQL();
  }

  // Replaces the list stored under a key: the old entries are deleted, then one row is inserted
  // per text. An empty vector therefore just clears the list. The tests use key 1 for the chamber
  // lookup, 2 to 4 for the chamber, destination and batch filters, 5 for the pH legend and 6 for
  // the anomaly codes. With numbers set, each text must start with an integer, or std::stoi
  // throws.
  void Fill(int key, const std::vector<std::string>& texts, bool numbers) {
    db::Query clear(*connection_);
    clear.SetSQL(statements::kLimpaClausulaIn);
    clear.ParamByName("Chave").SetAsInteger(key);
    clear.ExecSQL();
    for (const std::string& text : texts) {
      db::Query insert(*connection_);
      insert.SetSQL(numbers ? statements::kInsereClausulaInNumero
                            : statements::kInsereClausulaInCaracter);
      insert.ParamByName("CHAVE").SetAsInteger(key);
      if (numbers) {
        insert.ParamByName("DADOS").SetAsInteger(std::stoi(text));
      } else {
        insert.ParamByName("DADOS").SetAsWideString(text);
      }
      insert.ExecSQL();
    }
  }

  // Turns a field into text that can be compared. The order of the checks matters: null comes
  // first, so that it can't pass for an empty text or a zero, and a value held as text is taken as
  // it is, whatever the field's declared type. Dates print with six decimals, as in 45572.000000.
  static std::string Cell(db::Field& field) {
    if (field.IsNull()) return "<null>";
    if (field.Value().IsText()) return field.AsString();
    if (field.DataType() == db::FieldType::DateTime ||
        field.DataType() == db::FieldType::TimeStamp) {
      return std::to_string(field.AsDateTime());
    }
    char buffer[32];
    // Ten significant digits without trailing zeros: 128.0 becomes 128, 20.5 stays 20.5, and the
    // rounding noise of a pH such as 5.6 disappears.
    std::snprintf(buffer, sizeof buffer, "%.10g", field.AsFloat());
    return buffer;
  }

  // The named columns of every row, joined by '|'.
  static Rows Read(db::Query& query, const std::vector<std::string>& columns) {
    Rows rows;
    // First() rewinds, so the result doesn't depend on where the cursor stood. The query must
    // already be open.
    for (query.First(); !query.Eof(); query.Next()) {
      std::string row;
      for (const std::string& column : columns) {
        if (!row.empty()) row += "|";
        row += Cell(query.FieldByName(column));
      }
      rows.push_back(row);
    }
    return rows;
  }

  // The defaults select everything. The three flags only switch a filter on; the values it lets
  // through come from the lists under keys 2, 3 and 4, which Fill must write beforehand on
  // connection_.
  struct Filters {
    // 0 keeps the result "EX", 1 keeps any other result, 2 keeps all.
    int Situacao = 2;
    int Camara = 0;
    int Procedencia = 0;
    int Lote = 0;
  };

  // Runs the main statement for kDay, so opening 103 of the day before never shows up. Callers
  // that expect several rows pass the result through Sorted.
  Rows Main(const Filters& f, const std::vector<std::string>& columns, double line = 10) {
    db::Query query(*connection_);
    query.SetSQL(statements::kQRelatorio);
    query.ParamByName("ID_LINHA_PRODUCAO").SetAsFloat(line);
    query.ParamByName("DATA_ABATE").SetAsDate(kDay);
    query.ParamByName("SITUACAO").SetAsInteger(f.Situacao);
    query.ParamByName("FILTRARCAMARA").SetAsInteger(f.Camara);
    query.ParamByName("FILTRARPROCEDENCIA").SetAsInteger(f.Procedencia);
    query.ParamByName("FILTRARLOTE").SetAsInteger(f.Lote);
    query.Open();
    return Read(query, columns);
  }

  // One of the per-opening statements with its five parameters.
  Rows PerOpening(const std::vector<std::string>& sql, double opening, double chamber,
                  const Filters& f, const std::vector<std::string>& columns) {
    // Callers pass the chamber in which the opening was made: 1 for openings 100 and 101, 2 for
    // 102 and 106. There is no chamber flag here, since the opening already settles the chamber.
    db::Query query(*connection_);
    query.SetSQL(sql);
    query.ParamByName("ID_HISTORICO_ABERTURA_CAMARA").SetAsFloat(opening);
    query.ParamByName("ID_CAMARA").SetAsFloat(chamber);
    query.ParamByName("SITUACAO").SetAsInteger(f.Situacao);
    query.ParamByName("FILTRARPROCEDENCIA").SetAsInteger(f.Procedencia);
    query.ParamByName("FILTRARLOTE").SetAsInteger(f.Lote);
    query.Open();
    return Read(query, columns);
  }

  // For results whose order is not under test. Rows compare as text, so "<null>" comes after the
  // digits, and duplicates stay, which lets an expectation check how often a row occurs.
  static Rows Sorted(Rows rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
  }

  // Owned by the suite: created in SetUpTestSuite and deleted in TearDownTestSuite. It has to be
  // static because GoogleTest makes a new fixture object for each test.
  static test::TempFolder* folder_;
  static std::string file_;
  std::unique_ptr<db::Connection> connection_;
};

test::TempFolder* StatementsTest::folder_ = nullptr;
std::string StatementsTest::file_;

TEST_F(StatementsTest, ProductionLinesOfThePermittedCompaniesTheSessionsCompanyFirst) {
  const auto lines = [&](db::Connection& connection) {
    db::Query query(connection);
    query.SetSQL(statements::kQLinhaProducao);
    query.Open();
    return Read(query, {"ID_LINHA_PRODUCAO", "CODIGO_EMPRESA", "DESCRICAO", "campo_ordem"});
  };
  EXPECT_EQ(lines(*connection_),
            (Rows{"11|12|ABATE DOIS|1", "10|12|ABATE UM|1", "13|13|ABATE MS|2"}));
  // The temporary session lives until the end of the full expression, which is long enough because
  // lines() returns plain strings.
  EXPECT_EQ(lines(*SessionOf("KARVO", 13)),
            (Rows{"13|13|ABATE MS|1", "11|12|ABATE DOIS|2", "10|12|ABATE UM|2"}));
  EXPECT_EQ(lines(*SessionOf("QUALIDADE", 12)), (Rows{"11|12|ABATE DOIS|1", "10|12|ABATE UM|1"}));
}

TEST_F(StatementsTest, MainRowsBySituation) {
  const std::vector<std::string> columns = {"ID_HISTORICO_ABERTURA_CAMARA", "DESCRICAO_CAMARA",
                                            "SITUACAO_FILTRO", "TOTAL_CABECAS_CAMARA"};
  const struct {
    int Situacao;
    Rows Expected;
  } cases[] = {
      // Situation 2: records 1 and 2 (4 items) in 100, record 3 (2) in 101, record 4 in 102.
      {2, {"100|1 - CAMARA A|Todas|3", "101|1 - CAMARA A|Todas|3", "102|2 - CAMARA B|Todas|1"}},
      // Only "EX": record 1 in 100, record 3 in 101; the condemned record leaves 102 empty.
      {0, {"100|1 - CAMARA A|Conforme|2", "101|1 - CAMARA A|Conforme|2"}},
      // Any other result: record 2 ("NC") in 100, record 4 ("CD") in 102.
      {1, {"100|1 - CAMARA A|Não Conforme|1", "102|2 - CAMARA B|Não Conforme|1"}},
  };
  for (const auto& c : cases) {
    Filters filters;
    filters.Situacao = c.Situacao;
    EXPECT_EQ(Sorted(Main(filters, columns)), c.Expected) << c.Situacao;
  }
}

// Covers the columns that are put together from several tables. Opening 100 lasts from 12:00 to
// 15:50, hence 03:50. Openings 101 and 102 last exactly one day, which must read 24:00 and not
// wrap to 00:00. Opening 101 names person 99, who has no row in ENTIDADE; the opening must still
// appear, with a null name.
TEST_F(StatementsTest, MainRowsComputedColumns) {
  const Rows rows =
      Main({}, {"ID_HISTORICO_ABERTURA_CAMARA", "SIF", "DESCRICAO_LINHA", "USUARIO", "TOTAL_HORAS",
                "DESC_MATURACA", "NOME_ENTIDADE", "OBSERVACAO_CHECAGEM_PH", "DATA_ABATE"});
  EXPECT_EQ(Sorted(rows),
            (Rows{"100|Serviço de Inspeção Federal - 5555 - Unidade I|ABATE UM|KARVO|03:50|SEM "
                  "MATURAÇÃO|OPERADOR UM|Observação doze|45572.000000",
                  "101|Serviço de Inspeção Federal - 5555 - Unidade I|ABATE UM|KARVO|24:00|SEM "
                  "MATURAÇÃO|<null>|Observação doze|45572.000000",
                  "102|Serviço de Inspeção Federal - 5555 - Unidade I|ABATE UM|KARVO|24:00|"
                  "MATURAÇÃO|OPERADOR UM|Observação doze|45572.000000"}));
  // A line without its own inspection number or site takes the company's.
  EXPECT_EQ(Main({}, {"SIF"}, 11), (Rows{"Serviço de Inspeção Federal - 1234 - Barretos-SP"}));
}

// All three lists are filled before the first query, so each result also shows that a list whose
// flag is down is ignored.
TEST_F(StatementsTest, MainRowsListFilters) {
  const std::vector<std::string> columns = {"ID_HISTORICO_ABERTURA_CAMARA", "TOTAL_CABECAS_CAMARA"};
  Fill(2, {"102"}, true);
  Fill(3, {"MI"}, false);
  Fill(4, {"2"}, true);
  Filters chamber;
  chamber.Camara = 1;
  EXPECT_EQ(Main(chamber, columns), (Rows{"102|1"}));
  // Records 2 (its own destination MI) and 3 (its batch's MI); 102 holds only UE.
  Filters destination;
  destination.Procedencia = 1;
  // The total of 2 stands for four half carcasses: both of record 2 and both of record 3. The head
  // count thus takes in band 2 of record 3 although that half goes to ARA; the per-opening
  // statement, in contrast, filters each half under its own destination.
  EXPECT_EQ(Sorted(Main(destination, columns)), (Rows{"100|2", "101|2"}));
  Filters batch;
  batch.Lote = 1;
  // Only record 3 belongs to batch 2. Its two halves make one head, and opening 100, which holds
  // batch 1 alone, disappears.
  EXPECT_EQ(Main(batch, columns), (Rows{"101|1"}));
  // With the flags down, the lists have no effect.
  EXPECT_EQ(Main({}, columns).size(), 3u);
}

// Checks that the total is divided by two without rounding: 40 / 2 = 20 and 41 / 2 = 20.5. The
// added rows all repeat bands 1 and 2 of record 4, so the total has to count item rows and not
// distinct halves.
TEST_F(StatementsTest, HeadsPerChamberAreHalfTheMatchingHalfCarcasses) {
  // Opening 102 holds 2 half carcasses; 38 more make 40, one more 41.
  std::string more = "INSERT INTO \"KARVO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM\" VALUES ";
  // IDs from 1000 up are free in the fixture, which lets the final DELETE find exactly the rows
  // added here.
  for (int i = 0; i < 38; ++i) {
    more += (i == 0 ? "" : ", ") + std::string("(") + std::to_string(1000 + i) + ", 102, 4, " +
            std::to_string(1 + i % 2) + ", 5.9, 'NC', 1)";
  }
  // Writes through a separate SQLite connection that is closed at once, so the changes are
  // committed and no lock is left when the session queries again.
  const auto change = [&](const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file_.c_str(), &db);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
  };
  change(more);
  Filters rejected;
  rejected.Situacao = 1;
  const std::vector<std::string> columns = {"ID_HISTORICO_ABERTURA_CAMARA", "TOTAL_CABECAS_CAMARA"};
  EXPECT_EQ(Sorted(Main(rejected, columns)), (Rows{"100|1", "102|20"}));
  change(
      "INSERT INTO \"KARVO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM\" VALUES (1100, 102, 4, 1, 5.9, "
      "'NC', 1)");
  EXPECT_EQ(Sorted(Main(rejected, columns)), (Rows{"100|1", "102|20.5"}));
  // The file is shared, so the extra rows must go. The checks above are EXPECTs, which means this
  // is reached even when one of them fails.
  change(
      "DELETE FROM \"KARVO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM\" WHERE "
      "ID_HISTORICO_ABERTURA_CAMARA_ITEM >= 1000");
}

// Builds the session by hand because SessionOf always applies the language settings. Only the role
// is set; no company is chosen either.
TEST_F(StatementsTest, HoursKeepThePointWithoutTheSessionsLanguageSettings) {
  auto driver = std::make_shared<db::sqlite::SqliteDriver>();
  RegisterPlantServer(*driver);
  db::Connection bare("DBXConnection");
  bare.SetDriver(driver);
  bare.SetDatabase(file_);
  bare.SetUserName("KARVO");
  bare.SetPassword("demo");
  bare.Open();
  Run(bare, statements::kSetRole);
  db::Query query(bare);
  query.SetSQL(statements::kQRelatorio);
  query.ParamByName("ID_LINHA_PRODUCAO").SetAsFloat(10);
  query.ParamByName("DATA_ABATE").SetAsDate(kDay);
  // Situation 0 keeps "EX" only, which is why opening 102 with its condemned record is missing
  // below.
  query.ParamByName("SITUACAO").SetAsInteger(0);
  for (const char* flag : {"FILTRARCAMARA", "FILTRARPROCEDENCIA", "FILTRARLOTE"}) {
    query.ParamByName(flag).SetAsInteger(0);
  }
  query.Open();
  // The point separates hours from minutes: 03.50 is 3 hours 50 minutes, not three and a half
  // hours.
  EXPECT_EQ(Sorted(Read(query, {"ID_HISTORICO_ABERTURA_CAMARA", "TOTAL_HORAS"})),
            (Rows{"100|03.50", "101|24.00"}));
}

// One row per half carcass, compared without sorting, so the order by batch, sequence and band is
// checked too.
TEST_F(StatementsTest, HalfCarcassesOfAnOpening) {
  // The long name near the end is a column without an alias: it is looked up under the text of its
  // own expression with the spaces taken out, and has to match that spelling.
  const Rows rows = PerOpening(
      statements::kQRelatorioItem, 100, 1, {},
      {"LOTE",
       "SEQUENCIAL",
       "BANDA",
       "NUMERO_DIA",
       "VALOR_PH",
       "STATUS1",
       "STATUS",
       "SEQUENCIA_ABATE",
       "PROCEDENCIA",
       "ANOMALIAS",
       "IDADE",
       "SEXO",
       "PESO_BANDA",
       "PESO_TOTAL",
       "ACABAMENTO",
       "QUALIDADE_BANDA_A",
       "QUALIDADE_BANDA_B",
       "TOTAL_CABECAS",
       "MAX(T.LOTE)OVER(PARTITIONBYT.LOTE,T.SEQUENCIAL,T.BANDAORDERBYT.LOTE,T.SEQUENCIAL,T.BANDA)",
       "DESCRICAO_CAMARA"});
  // PESO_BANDA is the weight of the row's half and PESO_TOTAL the sum of both, 130.5 + 128 =
  // 258.5. NUMERO_DIA falls back to the record's own tag, BRC2, where no DIA row is linked. Each
  // half shows just its own anomaly, 08 for A and 02 for B. Record 1 shows none because its only
  // anomaly is of the kind VISCERA, not PH.
  EXPECT_EQ(rows,
            (Rows{"1|1|A|105000000000001|5.6|EX|UE, MI, ARA|1-A|UE|<null>|24 a 36 meses|MACHO|"
                  "130.5|258.5|Mediana|Mediana|Uniforme|2|1|1 - CAMARA A",
                  "1|1|B|105000000000001|5.7|EX|UE, MI, ARA|1-B|UE|<null>|24 a 36 meses|MACHO|"
                  "128|258.5|Uniforme|Mediana|Uniforme|2|1|1 - CAMARA A",
                  "1|2|A|BRC2|6.3|NC|MI, ARA|2-A|MI|08|24 a 36 meses|FÊMEA|130.5|258.5|Mediana|"
                  "Mediana|Uniforme|2|1|1 - CAMARA A",
                  "1|2|B|BRC2|6.2|NC|MI, ARA|2-B|MI|02|24 a 36 meses|FÊMEA|128|258.5|Mediana|"
                  "Mediana|Uniforme|2|1|1 - CAMARA A"}));
}

// Band A of record 3 takes the batch's destination, MI, while band B has its own, ARA. Band B also
// has no weight: PESO_BANDA stays null, but PESO_TOTAL counts it as nothing and remains 120.
// Anomaly 99 is shown although no reason is stored for that code.
TEST_F(StatementsTest, ABand2HalfWithItsOwnDestinationIsFilteredUnderIt) {
  const std::vector<std::string> columns = {"BANDA", "PROCEDENCIA", "PESO_BANDA", "PESO_TOTAL",
                                            "ANOMALIAS"};
  EXPECT_EQ(PerOpening(statements::kQRelatorioItem, 101, 1, {}, columns),
            (Rows{"A|MI|120|120|99", "B|ARA|<null>|120|<null>"}));
  Filters destination;
  destination.Procedencia = 1;
  Fill(3, {"ARA"}, false);
  EXPECT_EQ(PerOpening(statements::kQRelatorioItem, 101, 1, destination, columns),
            (Rows{"B|ARA|<null>|120|<null>"}));
  // Fill replaces the list, so ARA no longer counts and the other half is the one that remains.
  Fill(3, {"MI"}, false);
  EXPECT_EQ(PerOpening(statements::kQRelatorioItem, 101, 1, destination, columns),
            (Rows{"A|MI|120|120|99"}));
}

// QUANTIDADE counts half carcasses, two for each record here. qtde_total is the sum over the
// groups that pass the filter, so it falls from 4 to 2 once only approved ones are asked for.
TEST_F(StatementsTest, TotalsOfAnOpeningByResultAndStatus) {
  const std::vector<std::string> columns = {"STATUS", "SITUACAO", "QUANTIDADE", "qtde_total"};
  EXPECT_EQ(Sorted(PerOpening(statements::kQTotal, 100, 1, {}, columns)),
            (Rows{"MI, ARA|Número de Carcaças Reprovadas:|2|4",
                  "UE, MI, ARA|Número de Carcaças Aprovadas:|2|4"}));
  Filters approved;
  approved.Situacao = 0;
  EXPECT_EQ(PerOpening(statements::kQTotal, 100, 1, approved, columns),
            (Rows{"UE, MI, ARA|Número de Carcaças Aprovadas:|2|2"}));
  // The condemned record shows its typification's reason.
  EXPECT_EQ(PerOpening(statements::kQTotal, 102, 2, {}, columns),
            (Rows{"CONDENAÇÃO TOTAL|Número de Carcaças Reprovadas:|2|2"}));
}

// Half carcasses are told apart by batch, slaughter sequence and band as
// text: batches past 99 and sequences past 9999 must stay distinct. Opening
// 106 (chamber 2) gets band-1 halves of batches 99, 100, 101 (sequence 5)
// and of batch 99 with sequences 9999, 10000, 10001.
TEST_F(StatementsTest, TotalsCountEveryHalfCarcassWhateverItsNumbers) {
  // A failed ASSERT inside the lambda leaves only the lambda, not the test.
  const auto change = [](const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  };
  // The IDs 10 to 12, 20 to 25 and 106 are unused in the fixture. Opening 106 lies on the same
  // day, line and chamber as 102, so leaving it behind would change the chamber totals of other
  // tests.
  change(R"sql(
INSERT INTO "KARVO_PEC.LOTE_ABATE" VALUES (10, 99, 45572, 1, 1, 4), (11, 100, 45572, 1, 1, 1),
  (12, 101, 45572, 1, 1, 1);
INSERT INTO "KARVO_PEC.REGISTRO_ABATE" VALUES
  (20, 12, 10, 5, 'B20', NULL, 1, 'M', 1, 1, 1, 'EX', NULL, NULL),
  (21, 12, 11, 5, 'B21', NULL, 1, 'M', 1, 1, 1, 'EX', NULL, NULL),
  (22, 12, 12, 5, 'B22', NULL, 1, 'M', 1, 1, 1, 'EX', NULL, NULL),
  (23, 12, 10, 9999, 'B23', NULL, 1, 'M', 1, 1, 1, 'EX', NULL, NULL),
  (24, 12, 10, 10000, 'B24', NULL, 1, 'M', 1, 1, 1, 'EX', NULL, NULL),
  (25, 12, 10, 10001, 'B25', NULL, 1, 'M', 1, 1, 1, 'EX', NULL, NULL);
INSERT INTO "KARVO_PEC.HISTORICO_ABERTURA_CAMARA" VALUES
  (106, 10, 2, 1, 45572, 45572.5, 45573.5, 7, 7, 0, NULL, NULL, 1, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL);
INSERT INTO "KARVO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM" VALUES
  (20, 106, 20, 1, 5.6, 'EX', 1), (21, 106, 21, 1, 5.6, 'EX', 1), (22, 106, 22, 1, 5.6, 'EX', 1),
  (23, 106, 23, 1, 5.6, 'EX', 1), (24, 106, 24, 1, 5.6, 'EX', 1), (25, 106, 25, 1, 5.6, 'EX', 1);
)sql");
  const Rows totals = PerOpening(statements::kQTotal, 106, 2, {}, {"SITUACAO", "QUANTIDADE"});
  const Rows items = PerOpening(statements::kQRelatorioItem, 106, 2, {}, {"LOTE", "SEQUENCIAL"});
  // Removes the rows before anything is compared, in the reverse order of the inserts, so a failed
  // expectation can't leave them in the shared file.
  change(R"sql(
DELETE FROM "KARVO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM" WHERE ID_HISTORICO_ABERTURA_CAMARA = 106;
DELETE FROM "KARVO_PEC.HISTORICO_ABERTURA_CAMARA" WHERE ID_HISTORICO_ABERTURA_CAMARA = 106;
DELETE FROM "KARVO_PEC.REGISTRO_ABATE" WHERE ID_REGISTRO_ABATE BETWEEN 20 AND 25;
DELETE FROM "KARVO_PEC.LOTE_ABATE" WHERE ID_LOTE_ABATE BETWEEN 10 AND 12;
)sql");
  // The order has to be numeric: sorted as text, 10000 would come before 9999 and batch 100 before
  // batch 99.
  EXPECT_EQ(items, (Rows{"99|5", "99|9999", "99|10000", "99|10001", "100|5", "101|5"}));
  // If two of the six halves were taken for the same one, the quantity would drop to 5.
  EXPECT_EQ(totals, (Rows{"Número de Carcaças Aprovadas:|6"}));
}

// The four halves of opening 100 all come from batch 1 and must give a single row. Opening 101
// holds only record 3, whose result is "EX", so asking for the rejected ones gives no batch at
// all.
TEST_F(StatementsTest, BatchesOfAnOpening) {
  EXPECT_EQ(PerOpening(statements::kQLotes, 100, 1, {}, {"LOTE"}), (Rows{"1"}));
  EXPECT_EQ(PerOpening(statements::kQLotes, 101, 1, {}, {"LOTE"}), (Rows{"2"}));
  Filters rejected;
  rejected.Situacao = 1;
  EXPECT_EQ(PerOpening(statements::kQLotes, 101, 1, rejected, {"LOTE"}), (Rows{}));
}

// The legend lists the destinations that are both in list 5 and found on the opening's items. UE
// is in the list twice and must still appear once. RUS is inactive but still belongs in the legend
// of opening 102, where an item refers to it.
TEST_F(StatementsTest, PhLegendOfAnOpening) {
  Fill(5, {"UE", "MI", "ARA", "RUS", "UE"}, false);
  const auto legend = [&](double opening, double chamber) {
    db::Query query(*connection_);
    query.SetSQL(statements::kQLegenda);
    query.ParamByName("ID_CAMARA").SetAsFloat(chamber);
    query.ParamByName("ID_HISTORICO_ABERTURA_CAMARA").SetAsFloat(opening);
    query.Open();
    return Read(query, {"CLASSIFICACAO_RASTREABILIDADE", "DESCRICAO", "PH", "DESCRICAO_PH"});
  };
  // The limit text follows from which bounds are set: both give ">= 5,40 E <= 5,80", a lower one
  // alone ">= 5,30", an upper one alone "<= 6,20", and none gives null.
  EXPECT_EQ(legend(100, 1), (Rows{"A|UE - União Europeia|>= 5,40 E <= 5,80|pH Aceito",
                                  "C|MI - Mercado Interno|>= 5,30|pH Aceito"}));
  EXPECT_EQ(legend(101, 1),
            (Rows{"C|MI - Mercado Interno|>= 5,30|pH Aceito", "D|ARA - Árabes|<null>|pH Aceito"}));
  // With maturation the maturation limits count.
  EXPECT_EQ(legend(102, 2), (Rows{"A|UE - União Europeia|>= 5,40 E <= 6,00|pH Aceito Maturacao",
                                  "B|RUS - Rússia|<= 6,20|pH Aceito Maturacao"}));
  Fill(5, {"MI"}, false);
  EXPECT_EQ(legend(100, 1), (Rows{"C|MI - Mercado Interno|>= 5,30|pH Aceito"}));
}

// First the anomalies of all openings of the line and day, then the legend that explains the
// collected codes.
TEST_F(StatementsTest, AnomaliesOfTheWholeSelectionAndTheirReasons) {
  db::Query anomalies(*connection_);
  anomalies.SetSQL(statements::kQAnomalias);
  anomalies.ParamByName("ID_LINHA_PRODUCAO").SetAsFloat(10);
  anomalies.ParamByName("DATA_ABATE").SetAsDate(kDay);
  for (const char* flag : {"SITUACAO"})
    anomalies.ParamByName(flag).SetAsInteger(2);
  for (const char* flag : {"FILTRARCAMARA", "FILTRARPROCEDENCIA", "FILTRARLOTE"}) {
    anomalies.ParamByName(flag).SetAsInteger(0);
  }
  anomalies.Open();
  // Eight rows, one per half carcass: four in opening 100 and two each in 101 and 102. The four
  // "<null>|UE" rows are both halves of records 1 and 4, which is why duplicates must not be
  // merged.
  EXPECT_EQ(Sorted(Read(anomalies, {"ANOMALIAS", "SIGLA"})),
            (Rows{"02|MI", "08|MI", "99|MI", "<null>|ARA", "<null>|UE", "<null>|UE", "<null>|UE",
                  "<null>|UE"}));

  // No texts, so this only empties list 6; the statement below writes its entries, since each of
  // them also carries a quantity.
  Fill(6, {}, false);
  for (const char* code : {"08", "02", "99", "02"}) {
    db::Query insert(*connection_);
    insert.SetSQL(statements::kInsereClausulaQtde);
    insert.ParamByName("CHAVE").SetAsInteger(6);
    insert.ParamByName("HABILITACAO").SetAsString(code);
    insert.ParamByName("QTDE").SetAsInteger(1);
    insert.ExecSQL();
  }
  db::Query reasons(*connection_);
  reasons.SetSQL(statements::kQLegendaAnomalias);
  reasons.Open();
  // Code 02 was inserted twice with quantity 1 and comes back as one row with 2. Code 99 has no
  // reason on file and is left out. The rows are ordered by code, not by insertion.
  EXPECT_EQ(Read(reasons, {"CODIGO", "DESCRICAO", "QTDE"}),
            (Rows{"02|Hematoma|2", "08|Carne escura|1"}));
}

// Each lookup runs first with empty lists and again after an entry was put in its list, which must
// then be missing. Inactive rows stay on offer with ATIVO 0. GRX, the tunnel, the chamber of
// company 13 and batch 4, which comes from an order of company 13, are not offered.
TEST_F(StatementsTest, LookupsLeaveOutWhatTheListsAlreadyHold) {
  const auto open = [&](const std::string& sql, const std::vector<std::string>& columns) {
    // These statements are single strings, unlike the others, so they are wrapped into a list of
    // one line for SetSQL.
    db::Query query(*connection_);
    query.SetSQL({sql});
    query.Open();
    return Read(query, columns);
  };
  EXPECT_EQ(open(statements::kLookupDestinos, {"Destino", "ATIVO"}),
            (Rows{"UE|1", "MI|1", "ARA|1", "RUS|0"}));
  EXPECT_EQ(open(statements::kLookupLotes, {"Sequência", "Propriedade Rural"}),
            (Rows{"1|( 1 )PECUARISTA UM - Fazenda Um", "2|( 2 )PECUARISTA DOIS - Fazenda Dois"}));
  EXPECT_EQ(open(statements::kLookupCamaras, {"Código", "Descrição", "ATIVO"}),
            (Rows{"101|CAMARA A|1", "102|CAMARA B|1", "103|CAMARA C|0"}));
  Fill(3, {"MI"}, false);
  Fill(4, {"1"}, true);
  // The chamber lookup is tied to key 1, whereas the chamber filter of the main statement reads
  // key 2.
  Fill(1, {"102"}, true);
  EXPECT_EQ(open(statements::kLookupDestinos, {"Destino"}), (Rows{"UE", "ARA", "RUS"}));
  EXPECT_EQ(open(statements::kLookupLotes, {"Sequência"}), (Rows{"2"}));
  EXPECT_EQ(open(statements::kLookupCamaras, {"Código"}), (Rows{"101", "103"}));
}

TEST_F(StatementsTest, ServerRoutines) {
  db::Query logo(*connection_);
  logo.SetSQL(statements::kLogotipoEmpresa);
  logo.Open();
  // Stops the test if there is no row, before a field of it is read. The fixture stores a logo of
  // three bytes for company 12.
  ASSERT_FALSE(logo.Eof());
  EXPECT_EQ(logo.FieldByName("LOGOTIPO").Value().AsBytes().size(), 3u);

  // The logo statement gets no parameter: the session's company alone picks the row, so a second
  // session is needed to see the null logo of company 13. It is declared before the query that
  // uses it and so outlives it.
  auto other = SessionOf("KARVO", 13);
  db::Query noLogo(*other);
  noLogo.SetSQL(statements::kLogotipoEmpresa);
  noLogo.Open();
  EXPECT_TRUE(noLogo.FieldByName("LOGOTIPO").IsNull());

  db::Query clock(*connection_);
  clock.SetSQL(statements::kDataHoraServidor);
  clock.Open();
  EXPECT_DOUBLE_EQ(clock.FieldByName("Data").AsDateTime(),
                   platform::EncodeDateTime({2024, 10, 7, 14, 5, 9}));

  // Unlike the logo, this one is told its company by parameter. The expected 1 matches company
  // 12's row in PARAMETROS, where company 13 has 0.
  db::Query emission(*connection_);
  emission.SetSQL(statements::kDataEmissaoRelatorio);
  emission.ParamByName("codigo_empresa").SetAsFloat(12);
  emission.Open();
  EXPECT_EQ(emission.FieldByName("DATA_EMISSAO_RELATORIO").AsFloat(), 1.0);
}

}  // namespace
}  // namespace r10::plantdb
