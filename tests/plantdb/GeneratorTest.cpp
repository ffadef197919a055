/*
 * Checks the plant that GeneratePlant writes, by querying the finished SQLite tables and comparing
 * them with known values and with the statistics it returns. One suite generates 200 carcasses in
 * four chambers a single time, and its tests only read that shared in-memory database, so they may
 * run in any order. The two tests outside the suite make databases of their own: one generates
 * twice from equal options and compares the rows, the other provokes a failure and looks for
 * leftovers in the schema. Query results are turned into text first, so expectations are plain
 * strings.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "plantdb/Generator.h"
#include "plantdb/Schema.h"
#include "platform/Bitmap.h"
#include "platform/Error.h"

namespace r10::plantdb {
namespace {

// Owns one SQLite connection. Each ":memory:" connection is a separate database that disappears on
// close, so two objects never see each other's tables. Copying is deleted because two owners would
// close the same handle twice.
class Database {
 public:
  Database() { sqlite3_open(":memory:", &db_); }
  ~Database() { sqlite3_close(db_); }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  sqlite3* Handle() const { return db_; }

  // The rows of a query as text, fields joined by '|'.
  std::vector<std::string> Rows(const std::string& sql) const {
    // Stays null when the statement does not compile: the loop below is then skipped,
    // sqlite3_finalize accepts the null, and the caller gets no rows beside the reported error.
    sqlite3_stmt* statement = nullptr;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be used
    // in a function that returns a vector.
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db_) << "\n"
        << sql;
    std::vector<std::string> rows;
    while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
      std::string row;
      for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        if (i > 0) row += "|";
        // SQLite owns this text and may free it at the next step, so it is copied into the row at
        // once. A null pointer means a NULL field, written as "NULL" to keep it apart from an
        // empty string.
        const auto* text = sqlite3_column_text(statement, i);
        row += text == nullptr ? "NULL" : reinterpret_cast<const char*>(text);
      }
      rows.push_back(row);
    }
    sqlite3_finalize(statement);
    return rows;
  }
  std::string One(const std::string& sql) const {
    const auto rows = Rows(sql);
    // Without rows the answer is "(none)", so a comparison fails with readable text instead of
    // calling front() on an empty vector.
    return rows.empty() ? "(none)" : rows.front();
  }

 private:
  sqlite3* db_ = nullptr;
};

// Two users with three company grants between them, two for KARVO and one for CONSULTA: the
// "grants per user" case counts exactly these. The role password is also spelled out in the query
// that searches the stored hash for it, so the two must change together.
PlantSecrets Secrets() {
  return {"ROLEPASSWORD", {{"KARVO", "demo-password", {1, 2}}, {"CONSULTA", "x", {1}}}};
}

class GeneratorTest : public ::testing::Test {
 protected:
  // Runs once before the suite's first test. Whatever a test wrote to this database would be seen
  // by the tests after it, so they keep to reading.
  static void SetUpTestSuite() {
    options_.Carcasses = 200;
    options_.Chambers = 4;
    statistics_ = GeneratePlant(database_->Handle(), options_, Secrets());
  }
  static void TearDownTestSuite() {
    delete database_;
    database_ = nullptr;
  }

  static PlantOptions options_;
  static PlantStatistics statistics_;
  static Database* database_;
};

PlantOptions GeneratorTest::options_;
PlantStatistics GeneratorTest::statistics_;
Database* GeneratorTest::database_ = new Database;

TEST_F(GeneratorTest, TheOpeningRecordHasItsTwentyOneColumnsInOrder) {
  const auto columns =
      database_->Rows("SELECT name FROM pragma_table_info('KARVO_PEC.HISTORICO_ABERTURA_CAMARA')");
  const std::vector<std::string> expected = {"ID_HISTORICO_ABERTURA_CAMARA",
                                             "ID_LINHA_PRODUCAO",
                                             "ID_CAMARA",
                                             "ID_ENTIDADE_FUNCIONARIO",
                                             "DATA_ABATE",
                                             "DATA_FECHAMENTO_CAMARA",
                                             "DATA_ABERTURA_CAMARA",
                                             "SEQUENCIA_FECHAMENTO",
                                             "SEQUENCIA_ABERTURA",
                                             "MATURACAO",
                                             "DATA_INICIO_COLETA",
                                             "DATA_FIM_COLETA",
                                             "LIBERADA",
                                             "DATA_LIBERACAO",
                                             "USUARIO_LIBERACAO",
                                             "TEMPERATURA_ABERTURA",
                                             "USUARIO_FECHAMENTO_CAMARA",
                                             "USUARIO_ABERTURA_CAMARA",
                                             "ID_DESTINO_ABATE",
                                             "TEMPERATURA_FECHAMENTO",
                                             "DESATIVAR_MATURACAO_MOTIVO"};
  EXPECT_EQ(columns, expected);
}

TEST_F(GeneratorTest, TheMainDayHasEveryCarcassInTwoHalvesSpreadOverTheChambers) {
  EXPECT_EQ(statistics_.Carcasses, 200);
  EXPECT_EQ(statistics_.HalfCarcasses, 400);
  EXPECT_EQ(statistics_.HalfCarcassesByChamber.size(), 4u);
  int total = 0;
  for (const auto& [chamber, count] : statistics_.HalfCarcassesByChamber) {
    EXPECT_GT(count, 0) << chamber;
    total += count;
  }
  EXPECT_EQ(total, 400);
  EXPECT_EQ(database_->One("SELECT COUNT(*) FROM \"KARVO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM\" I "
                           "JOIN \"KARVO_PEC.HISTORICO_ABERTURA_CAMARA\" H USING "
                           "(ID_HISTORICO_ABERTURA_CAMARA) WHERE H.ID_LINHA_PRODUCAO = 1 AND "
                           "H.DATA_ABATE = 45572 AND H.ID_CAMARA <= 4"),
            "400");
  // Both halves of a carcass hang in the same opening.
  EXPECT_EQ(database_->One("SELECT COUNT(*) FROM (SELECT ID_REGISTRO_ABATE FROM "
                           "\"KARVO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM\" GROUP BY "
                           "ID_REGISTRO_ABATE HAVING COUNT(DISTINCT "
                           "ID_HISTORICO_ABERTURA_CAMARA) > 1 OR COUNT(*) <> 2)"),
            "0");
}

// Each query comes down to one text value. A bare COUNT(*) fixes the exact number, while COUNT(*)
// > 0 gives 1 or 0 in SQLite, so an expected "1" there means at least one such row.
TEST_F(GeneratorTest, TheEdgeCasesTheReportMustMeetAreInTheData) {
  const struct {
    const char* What;
    const char* Sql;
    const char* Expected;
  } cases[] = {
      {"a chamber opened twice on the day",
       "SELECT COUNT(*) FROM (SELECT ID_CAMARA FROM \"KARVO_PEC.HISTORICO_ABERTURA_CAMARA\" WHERE "
       "DATA_ABATE = 45572 AND ID_LINHA_PRODUCAO = 1 GROUP BY ID_CAMARA HAVING COUNT(*) = 2)",
       "1"},
      {"a destination with only a minimum",
       "SELECT SIGLA FROM \"KARVO_PEC.DESTINO_ABATE\" WHERE MINIMO_PH IS NOT NULL AND LIMITE_PH "
       "IS NULL",
       "MI"},
      {"one with only a maximum",
       "SELECT SIGLA FROM \"KARVO_PEC.DESTINO_ABATE\" WHERE MINIMO_PH IS NULL AND LIMITE_PH IS "
       "NOT NULL",
       "RUS"},
      {"a classed destination with neither limit",
       "SELECT SIGLA FROM \"KARVO_PEC.DESTINO_ABATE\" WHERE CLASSIFICACAO_RASTREABILIDADE IS NOT "
       "NULL AND MINIMO_PH IS NULL AND LIMITE_PH IS NULL",
       "ARA"},
      {"a company without a logo",
       "SELECT CODIGO_EMPRESA FROM \"KARVO_FIS.EMPRESA\" WHERE LOGOTIPO IS NULL", "2"},
      {"a line of another company",
       "SELECT COUNT(*) FROM \"KARVO_PCP.LINHA_PRODUCAO\" WHERE CODIGO_EMPRESA = 2", "1"},
      {"an inactive chamber with carcasses on the day",
       "SELECT COUNT(*) > 0 FROM \"KARVO_PEC.HISTORICO_ABERTURA_CAMARA\" H JOIN "
       "\"KARVO_MAT.CAMARA\" C USING (ID_CAMARA) WHERE C.ATIVO = 0 AND H.DATA_ABATE = 45572",
       "1"},
      {"band-2 destinations",
       "SELECT COUNT(*) > 0 FROM \"KARVO_PEC.REGISTRO_ABATE\" WHERE PROCEDENCIA_PH_B IS NOT NULL",
       "1"},
      {"non-conforming slaughter records",
       "SELECT COUNT(*) > 0 FROM \"KARVO_PEC.REGISTRO_ABATE\" WHERE RESULTADO_CLASSIFICACAO <> "
       "'EX'",
       "1"},
      {"company parameters of both companies",
       "SELECT GROUP_CONCAT(CODIGO_EMPRESA || ':' || DATA_EMISSAO_RELATORIO || ':' || "
       "UTILIZA_DESCLASSIFICACAO_BANDA) FROM \"KARVO_PEC.PARAMETROS\"",
       "1:1:1,2:0:0"},
      {"the role's password is not kept in clear",
       "SELECT COUNT(*) FROM \"PLANTDB.PAPEL\" WHERE HASH = CAST('ROLEPASSWORD' AS BLOB) OR "
       "INSTR(HASH, CAST('ROLEPASSWORD' AS BLOB)) > 0",
       "0"},
      {"grants per user", "SELECT COUNT(*) FROM \"PLANTDB.PERMISSAO_EMPRESA\"", "3"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(database_->One(c.Sql), c.Expected) << c.What;
  // Only the presence of anomalies and non-conforming records is required; their number is left to
  // the generator.
  EXPECT_GT(statistics_.Anomalies, 0);
  EXPECT_GT(statistics_.NonConforming, 0);
}

TEST_F(GeneratorTest, TheCompanyLogoIsAReadableBitmap) {
  const auto logo = platform::DecodeBmp(CompanyLogoBmp());
  ASSERT_TRUE(logo.has_value());
  EXPECT_EQ(logo->Width(), 96);
  // Read from the low byte up, 0x5C2A1F is red 0x1F, green 0x2A and blue 0x5C; a decoder that
  // swapped red and blue would return 0x1F2A5C.
  EXPECT_EQ(logo->Pixel(0, 0), 0x5C2A1Fu);  // navy, red in the low byte
  // The pixels above come from CompanyLogoBmp() itself; this ties the stored logo to it by length
  // in bytes.
  EXPECT_EQ(database_->One("SELECT LENGTH(LOGOTIPO) FROM \"KARVO_FIS.EMPRESA\" WHERE "
                           "CODIGO_EMPRESA = 1"),
            std::to_string(CompanyLogoBmp().size()));
}

TEST(GeneratorDeterminismTest, TheSameOptionsGiveTheSamePlant) {
  PlantOptions options;
  options.Carcasses = 50;
  options.Chambers = 2;
  Database first;
  Database second;
  GeneratePlant(first.Handle(), options, Secrets());
  GeneratePlant(second.Handle(), options, Secrets());
  for (const char* table :
       {"KARVO_PEC.REGISTRO_ABATE", "KARVO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM",
        "KARVO_PEC.HISTORICO_ANOMALIA", "KARVO_PEC.HISTORICO_ABERTURA_CAMARA"}) {
    // Sorting by the first column gives both databases the same row order, so a difference can
    // only come from the values.
    const std::string sql = std::string("SELECT * FROM \"") + table + "\" ORDER BY 1";
    EXPECT_EQ(first.Rows(sql), second.Rows(sql)) << table;
  }
}

TEST(GeneratorFailureTest, AFailedGenerationLeavesNothingBehind) {
  Database database;
  PlantSecrets secrets = Secrets();
  secrets.RolePassword.clear();
  EXPECT_THROW(GeneratePlant(database.Handle(), PlantOptions{}, secrets), Error);
  // sqlite_master lists the tables, indexes, views and triggers of a database. No rows means that
  // the failed call, refused for its empty role password, left not even an empty table.
  EXPECT_EQ(database.Rows("SELECT name FROM sqlite_master"), std::vector<std::string>{});
}

}  // namespace
}  // namespace r10::plantdb
