/*
 * Gives tests a SQLite database that answers like an Oracle one for a slaughter plant. The driver
 * brings a fixed clock, a role check and C++ versions of the stored procedures and functions that
 * queries call; what those remember between calls lives in the session. On a connection, the
 * schema must be created before the day's rows are filled in, because the inserts rely on its
 * tables and column order. The rows belong to the same date as the clock, so queries for the
 * current day find them.
 */
#include "PlantFixture.h"

#include <cmath>
#include <string>

#include "platform/Error.h"

namespace r10::db::testing {

using sqlite::Session;
using sqlite::ValueKind;

// A constant time keeps output that shows the current time repeatable. Its date matches the day in
// FillPlantDay; change both together.
platform::TDateTime FixedNow() {
  return platform::EncodeDateTime({2024, 10, 7, 14, 5, 9});
}

std::shared_ptr<sqlite::SqliteDriver> MakePlantDriver() {
  auto driver = std::make_shared<sqlite::SqliteDriver>();
  driver->SetClock(FixedNow);
  // The check refuses by throwing and accepts by returning. The messages start with Oracle's own
  // error codes, so callers that look for a code see the one they would get from Oracle.
  driver->SetRoleCheck(
      [](sqlite::SqliteConnection&, const std::string& role, const std::string* password) {
        if (role != "KARVO_USER")
          throw Error("ORA-01924: role '" + role + "' not granted or does not exist");
        // The pointer is tested first because a role may be set without a password; that case gets
        // the same error as a wrong one.
        if (!password || *password != "ROLEPASSWORD2024ABCDEFGHIJKLMN") {
          throw Error("ORA-01979: missing or invalid password for role '" + role + "'");
        }
      });
  driver->RegisterProcedure("KARVO.SET_NLS_PARAMETERS",
                            [](Session& s, const std::vector<Variant>&) {
                              s.NlsDateFormat = "DD/MM/YYYY";
                              // The decimal mark comes first: with this pair 2.25 is written 2,25.
                              s.Numeric = {',', '.'};
                            });
  driver->RegisterProcedure("KARVO.PKG_KARVO.SET_EMPRESA",
                            [](Session& s, const std::vector<Variant>& args) {
                              // GET_EMPRESA reads this same key, so the two must change together.
                              // A second call replaces the value, and a call without arguments
                              // throws from at().
                              s.Values["KARVO.PKG_KARVO.EMPRESA"] = args.at(0);
                            });
  driver->RegisterFunction("KARVO.PKG_KARVO.GET_EMPRESA", ValueKind::Number,
                           [](Session& s, const std::vector<Variant>&) {
                             const auto found = s.Values.find("KARVO.PKG_KARVO.EMPRESA");
                             // A session that has not set a company gets NULL, not an error.
                             return found == s.Values.end() ? Variant::Null() : found->second;
                           });
  // Ignores its arguments, so a query that requires 1 here loses no rows to the permission test.
  driver->RegisterFunction("KARVO.PERMISSAO_EMPRESA", ValueKind::Number,
                           [](Session&, const std::vector<Variant>&) { return Variant::Int64(1); });
  driver->RegisterFunction("KARVO.DIFERENCA_DATA_HORA", ValueKind::Number,
                           [](Session&, const std::vector<Variant>& a) {
                             // Both at() calls have checked the argument count before the plain
                             // indexing below. The result is in days and the order of the dates
                             // does not matter: 06:00 and 18:00 on one day give 0.5, which HORAS
                             // turns into 12.
                             if (a.at(0).IsNull() || a.at(1).IsNull()) return Variant::Null();
                             return Variant::Double(std::fabs(a[1].AsFloat() - a[0].AsFloat()));
                           });
  driver->RegisterFunction("KARVO.HORAS", ValueKind::Number,
                           [](Session&, const std::vector<Variant>& a) {
                             if (a.at(0).IsNull()) return Variant::Null();
                             return Variant::Double(a[0].AsFloat() * 24.0);
                           });
  driver->RegisterFunction("KARVO_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO", ValueKind::Text,
                           [](Session&, const std::vector<Variant>& a) {
                             std::string text = "DESTINO " + std::to_string(a.at(0).AsInt64());
                             // The second argument is optional, and a NULL one counts as absent: 2
                             // alone gives "DESTINO 2".
                             if (a.size() > 1 && !a[1].IsNull()) text += " " + a[1].AsString();
                             return Variant::String(text);
                           });
  driver->RegisterFunction("KARVO_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL",
                           ValueKind::Text, [](Session&, const std::vector<Variant>& a) {
                             // Multiples of 3 have anomalies and other ids give NULL, so reports
                             // meet both cases. Of the two codes, FillPlantDay describes A1 but
                             // not B2.
                             return a.at(0).AsInt64() % 3 == 0 ? Variant::String("A1, B2")
                                                               : Variant::Null();
                           });
  driver->RegisterFunction(
      "KARVO_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE", ValueKind::Text,
      [](Session&, const std::vector<Variant>&) { return Variant::String("JOÃO DA SILVA"); });
  driver->RegisterFunction(
      "KARVO_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE", ValueKind::Text,
      [](Session&, const std::vector<Variant>&) { return Variant::String("FAZENDA BOA VISTA"); });
  return driver;
}

// Schema and table share one quoted name because SQLite would read an unquoted KARVO_PEC.DIA as
// table DIA in an attached database KARVO_PEC. Nothing here says IF NOT EXISTS, so a second call
// on the same database fails.
void CreatePlantSchema(sqlite::SqliteConnection& connection) {
  // SQLite accepts Oracle's type names but enforces neither length nor precision. VARCHAR2 columns
  // get text affinity, while NUMBER and DATE get numeric affinity, so dates are kept as day
  // numbers. CLAUSULA_IN is a temporary table, visible to this connection alone and gone when it
  // closes.
  connection.ExecuteNative(R"sql(
CREATE TABLE "KARVO_PCP.LINHA_PRODUCAO" (ID_LINHA_PRODUCAO NUMBER(10) PRIMARY KEY,
  CODIGO_EMPRESA NUMBER(4), DESCRICAO VARCHAR2(30), ATIVA NUMBER(1), TIPO_PROCESSO VARCHAR2(1),
  SIF VARCHAR2(20), LOCAL_PRODUCAO VARCHAR2(100));
CREATE TABLE "KARVO_FIS.EMPRESA" (CODIGO_EMPRESA NUMBER(4) PRIMARY KEY, SIF VARCHAR2(20),
  CIDADE VARCHAR2(60), UF VARCHAR2(2), LOGOTIPO BLOB);
CREATE TABLE "KARVO_PEC.HISTORICO_ABERTURA_CAMARA" (ID_HISTORICO_ABERTURA_CAMARA NUMBER(10) PRIMARY KEY,
  ID_LINHA_PRODUCAO NUMBER(10), ID_CAMARA NUMBER(10), ID_ENTIDADE_FUNCIONARIO NUMBER(10),
  DATA_ABATE DATE, DATA_FECHAMENTO_CAMARA DATE, DATA_ABERTURA_CAMARA DATE,
  SEQUENCIA_FECHAMENTO NUMBER(10), SEQUENCIA_ABERTURA NUMBER(10), MATURACAO NUMBER(1),
  DATA_INICIO_COLETA DATE, DATA_FIM_COLETA DATE, LIBERADA NUMBER(1), DATA_LIBERACAO DATE,
  USUARIO_LIBERACAO VARCHAR2(30), TEMPERATURA_ABERTURA NUMBER(5,2),
  USUARIO_FECHAMENTO_CAMARA VARCHAR2(30), USUARIO_ABERTURA_CAMARA VARCHAR2(30),
  ID_DESTINO_ABATE NUMBER(10), TEMPERATURA_FECHAMENTO NUMBER(5,2),
  DESATIVAR_MATURACAO_MOTIVO VARCHAR2(100));
CREATE INDEX "HAC_LINHA_DATA" ON "KARVO_PEC.HISTORICO_ABERTURA_CAMARA" (ID_LINHA_PRODUCAO, DATA_ABATE);
CREATE TABLE "KARVO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM" (ID_HISTORICO_ABERTURA_CAMARA NUMBER(10),
  ID_REGISTRO_ABATE NUMBER(10), BANDA NUMBER(1), VALOR_PH NUMBER(4,2),
  RESULTADO_CLASSIFICACAO VARCHAR2(2), ID_DESTINO_ABATE NUMBER(10));
CREATE INDEX "HACI_HISTORICO" ON "KARVO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM" (ID_HISTORICO_ABERTURA_CAMARA, BANDA);
CREATE INDEX "HACI_REGISTRO" ON "KARVO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM" (ID_REGISTRO_ABATE);
CREATE TABLE "KARVO_PEC.REGISTRO_ABATE" (ID_REGISTRO_ABATE NUMBER(10) PRIMARY KEY,
  ID_LOTE_ABATE NUMBER(10), CODIGO_EMPRESA NUMBER(4), SEQUENCIA_ABATE NUMBER(6),
  RESULTADO_CLASSIFICACAO VARCHAR2(2), PROCEDENCIA_PH NUMBER(10), PROCEDENCIA_PH_B NUMBER(10),
  ID_QUALIDADE NUMBER(10), ID_QUALIDADE_B NUMBER(10), ID_IDADE NUMBER(10), ID_DIA NUMBER(10),
  NUMERO_BRINCO VARCHAR2(20), SEXO VARCHAR2(1), ID_TIPIFICACAO NUMBER(10));
CREATE TABLE "KARVO_PEC.LOTE_ABATE" (ID_LOTE_ABATE NUMBER(10) PRIMARY KEY, SEQUENCIA NUMBER(6),
  ID_DESTINO_ABATE NUMBER(10), ID_ORDEM_COMPRA_GADO NUMBER(10), DATA DATE);
CREATE TABLE "KARVO_PEC.ORDEM_COMPRA_GADO" (ID_ORDEM_COMPRA_GADO NUMBER(10) PRIMARY KEY,
  CODIGO_EMPRESA NUMBER(4));
CREATE TABLE "KARVO_PEC.DESTINO_ABATE" (ID_DESTINO_ABATE NUMBER(10) PRIMARY KEY, SIGLA VARCHAR2(5),
  DESCRICAO VARCHAR2(60), ATIVO NUMBER(1), TIPO_DESTINO VARCHAR2(1), PRIORIDADE NUMBER(4),
  CLASSIFICACAO_RASTREABILIDADE VARCHAR2(1), MINIMO_PH NUMBER(4,2), LIMITE_PH NUMBER(4,2),
  MINIMO_PH_MATURADO NUMBER(4,2), LIMITE_PH_MATURADO NUMBER(4,2));
CREATE TABLE "KARVO_PEC.PARAMETROS" (CODIGO_EMPRESA NUMBER(4) PRIMARY KEY,
  OBSERVACAO_CHECAGEM_PH VARCHAR2(520), UTILIZA_DESCLASSIFICACAO_BANDA NUMBER(1),
  DATA_EMISSAO_RELATORIO NUMBER(1));
CREATE TABLE "KARVO_MAT.CAMARA" (ID_CAMARA NUMBER(10) PRIMARY KEY, CODIGO_CAMARA NUMBER(6),
  NUMERO_CAMARA NUMBER(6), DESCRICAO VARCHAR2(60), ATIVO NUMBER(1), TIPO_CAMARA VARCHAR2(1));
CREATE TABLE "KARVO_VEN.ENTIDADE" (ID_ENTIDADE NUMBER(10) PRIMARY KEY, CODIGO_ENTIDADE NUMBER(10),
  NOME VARCHAR2(100));
CREATE TABLE "KARVO_PEC.DIA" (ID_DIA NUMBER(10) PRIMARY KEY, NUMERO_DIA VARCHAR2(20));
CREATE TABLE "KARVO_PEC.TIPIFICACAO_GADO" (ID_TIPIFICACAO_GADO NUMBER(10) PRIMARY KEY,
  GRAXARIA NUMBER(1), MOTIVO_DESCLASSIFICACAO VARCHAR2(100));
CREATE TABLE "KARVO_PEC.IDADE" (ID_IDADE NUMBER(10) PRIMARY KEY, DESCRICAO VARCHAR2(20));
CREATE TABLE "KARVO_PEC.CARCACA_PESAGEM" (ID_LOTE_ABATE NUMBER(10), PESO1 NUMBER(8,2),
  PESO2 NUMBER(8,2), ID_QUALIDADE_CARCACA NUMBER(10), ID_QUALIDADE_CARCACA_B NUMBER(10));
CREATE INDEX "CP_LOTE" ON "KARVO_PEC.CARCACA_PESAGEM" (ID_LOTE_ABATE);
CREATE TABLE "KARVO_PEC.QUALIDADE_CARCACA" (ID_QUALIDADE_CARCACA NUMBER(10) PRIMARY KEY,
  DESCRICAO VARCHAR2(30));
CREATE TABLE "KARVO_PEC.MOTIVO_DESCLASSIFICACAO" (CODIGO VARCHAR2(10) PRIMARY KEY,
  DESCRICAO VARCHAR2(100));
CREATE TABLE "KARVO_MAT.ENDERECO_ALMOXARIFADO" (CODIGO_ALMOXARIFADO NUMBER(6), ID_CAMARA NUMBER(10));
CREATE TABLE "KARVO_MAT.ALMOXARIFADO" (CODIGO_ALMOXARIFADO NUMBER(6) PRIMARY KEY,
  CODIGO_EMPRESA NUMBER(4));
CREATE TEMP TABLE "KARVO.CLAUSULA_IN" (CHAVE NUMBER(10), NUMERO NUMBER, DATA DATE,
  CARACTER VARCHAR2(100));
)sql");
}

// Each record yields two items, one per band, so an odd count loses one: 101 gives 50 records and
// 100 items. A count of 0 still leaves the master data, two openings and one batch.
void FillPlantDay(sqlite::SqliteConnection& connection, int halfCarcasses) {
  const double day = platform::EncodeDateTime({2024, 10, 7});
  // The rows go in as one script inside one transaction; otherwise SQLite would commit after each
  // INSERT, which is slow for large counts.
  std::string sql = "BEGIN;";
  auto add = [&](const std::string& statement) { sql += statement + ";\n"; };
  add("INSERT INTO \"KARVO_FIS.EMPRESA\" VALUES (12, 'SIF 1234', 'Campo Grande', 'MS', NULL)");
  add("INSERT INTO \"KARVO_PCP.LINHA_PRODUCAO\" VALUES (1, 12, 'Linha Bovinos', 1, 'M', NULL, "
      "'Unidade 1')");
  add("INSERT INTO \"KARVO_PEC.PARAMETROS\" VALUES (12, 'Observação', 1, 1)");
  add("INSERT INTO \"KARVO_VEN.ENTIDADE\" VALUES (50, 500, 'MARIA OPERADORA')");
  add("INSERT INTO \"KARVO_MAT.CAMARA\" VALUES (1, 101, 1, 'CAMARA 01', 1, 'C')");
  add("INSERT INTO \"KARVO_MAT.CAMARA\" VALUES (2, 102, 2, 'CAMARA 02', 1, 'C')");
  // The last four values are the pH limits, normal pair first, then the matured pair. The NULLs
  // here and in the next row exercise limits that are not set.
  add("INSERT INTO \"KARVO_PEC.DESTINO_ABATE\" VALUES (1, 'UE', 'União Europeia', 1, 'P', 1, 'A', "
      "5.4, 5.8, NULL, 6.0)");
  add("INSERT INTO \"KARVO_PEC.DESTINO_ABATE\" VALUES (2, 'MI', 'Mercado Interno', 1, 'P', 2, 'B', "
      "5.5, NULL, NULL, NULL)");
  add("INSERT INTO \"KARVO_PEC.TIPIFICACAO_GADO\" VALUES (1, 0, NULL)");
  add("INSERT INTO \"KARVO_PEC.ORDEM_COMPRA_GADO\" VALUES (1, 12)");
  add("INSERT INTO \"KARVO_PEC.IDADE\" VALUES (1, '24 MESES')");
  add("INSERT INTO \"KARVO_PEC.QUALIDADE_CARCACA\" VALUES (1, 'MEDIANA')");
  add("INSERT INTO \"KARVO_PEC.MOTIVO_DESCLASSIFICACAO\" VALUES ('A1', 'HEMATOMA')");
  // The number serves as both opening and chamber id, and MATURACAO is 0 for the first and 1 for
  // the second.
  for (int opening = 1; opening <= 2; ++opening) {
    add("INSERT INTO \"KARVO_PEC.HISTORICO_ABERTURA_CAMARA\" (ID_HISTORICO_ABERTURA_CAMARA, "
        "ID_LINHA_PRODUCAO, ID_CAMARA, ID_ENTIDADE_FUNCIONARIO, DATA_ABATE, "
        "DATA_FECHAMENTO_CAMARA, DATA_ABERTURA_CAMARA, MATURACAO) VALUES (" +
        std::to_string(opening) + ", 1, " + std::to_string(opening) + ", 50, " +
        std::to_string(day) + ", " + std::to_string(day + 0.25) + ", " +
        std::to_string(day + 1.25 + 0.5 / 24) + ", " + std::to_string(opening - 1) + ")");
  }
  const int records = halfCarcasses / 2;
  // Batches hold 50 records. The added one covers a partial batch, and at exact multiples it stays
  // empty: 100 records give three batches, the third without animals.
  const int batches = records / 50 + 1;
  for (int b = 1; b <= batches; ++b) {
    add("INSERT INTO \"KARVO_PEC.LOTE_ABATE\" VALUES (" + std::to_string(b) + ", " +
        std::to_string(b) + ", " + std::to_string(b % 2 + 1) + ", 1, " + std::to_string(day) + ")");
    add("INSERT INTO \"KARVO_PEC.CARCACA_PESAGEM\" VALUES (" + std::to_string(b) +
        ", 120.5, 118.25, 1, 1)");
  }
  for (int r = 1; r <= records; ++r) {
    const std::string id = std::to_string(r);
    const int batch = (r - 1) / 50 + 1;
    // The remainders mix the cases: record 20 is RJ, has 2 as PROCEDENCIA_PH_B and is F. ID_DIA
    // stays NULL, so an inner join to DIA would drop each record.
    add("INSERT INTO \"KARVO_PEC.REGISTRO_ABATE\" VALUES (" + id + ", " + std::to_string(batch) +
        ", 12, " + id + ", '" + (r % 4 == 0 ? "RJ" : "EX") + "', NULL, " +
        (r % 5 == 0 ? "2" : "NULL") + ", 1, 1, 1, NULL, 'BR" + id + "', '" + (r % 2 ? "M" : "F") +
        "', 1)");
    // Even records go to opening 1 and odd ones to opening 2, so the RJ records, multiples of 4,
    // all lie in opening 1.
    const int opening = r % 2 + 1;
    for (int band = 1; band <= 2; ++band) {
      // The pH runs from 5.5 to 6.1 and is equal for both bands: record 13 gets 5.5 + 6 / 10.0 =
      // 6.1, above both limits of destination 1. Dividing by 10.0 matters, as whole-number
      // division would give 0. The destination repeats the batch's formula so that item and batch
      // agree.
      add("INSERT INTO \"KARVO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM\" VALUES (" +
          std::to_string(opening) + ", " + id + ", " + std::to_string(band) + ", " +
          std::to_string(5.5 + (r % 7) / 10.0) + ", 'EX', " + std::to_string(batch % 2 + 1) + ")");
    }
  }
  sql += "COMMIT;";
  connection.ExecuteNative(sql);
}

}  // namespace r10::db::testing
