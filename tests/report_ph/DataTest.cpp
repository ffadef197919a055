// The report's filters and data sets on a small generated plant.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "db/Query.h"
#include "platform/Error.h"
#include "report_ph/DataSets.h"
#include "report_ph/Filters.h"
#include "session/Databases.h"
#include "session/GlobalLibrary.h"
#include "support/PlantFile.h"

namespace r10::report_ph {
namespace {

using ::testing::HasSubstr;
using Rows = std::vector<std::string>;

class ReportDataTest : public ::testing::Test {
 protected:
  ReportDataTest() {
    platform::LibraryFormatSettings() = platform::FormatSettings{};
    db::Connection& connection = Connection();
    connection.SetDriver(session::DriverForServerName(plant.Path()));
    connection.SetDatabase(plant.Path());
    connection.SetUserName(test::PlantFile::kUser);
    connection.SetPassword(test::PlantFile::kPassword);
    connection.SetParam("DEFAULT COMPANY", "1");
    connection.Open();
  }

  db::Connection& Connection() { return module.DBXConnection; }

  Rows Scratch(int key) {
    db::Query query(Connection());
    query.SetSQL(
        {"SELECT NVL(TO_CHAR(NUMERO), '-') || '|' || NVL(CARACTER, '-') FROM "
         "KARVO.CLAUSULA_IN WHERE CHAVE = " +
         std::to_string(key) + " ORDER BY 1"});
    query.Open();
    Rows rows;
    for (query.First(); !query.Eof(); query.Next())
      rows.push_back(query.Fields(0).AsString());
    return rows;
  }

  int Count(int key) { return static_cast<int>(Scratch(key).size()); }

  const test::PlantFile plant{40, 3};
  session::TGlobal_Library module;
  TFiltrosRelatorio filtros;
};

TEST_F(ReportDataTest, ListsBecomeKeysFlagsAndHeaderTexts) {
  PreparaFiltroCamara(Connection(), {"101", "", "  ", "103"}, filtros);
  PreparaFiltroLote(Connection(), {"12", "15"}, filtros);
  PreparaFiltroProcedencia(Connection(), {"UE", "MI "}, filtros);
  EXPECT_EQ(Scratch(kChaveCamara), (Rows{"101|-", "103|-"}));
  EXPECT_EQ(Scratch(kChaveLote), (Rows{"12|-", "15|-"}));
  EXPECT_EQ(Scratch(kChaveProcedencia), (Rows{"-|MI ", "-|UE"}));
  EXPECT_EQ(filtros.filtrarCamara, 1);
  EXPECT_EQ(filtros.listaCamaraFiltro, "101, 103");
  EXPECT_EQ(filtros.listaLoteFiltro, "12, 15");
  EXPECT_EQ(filtros.listaProcedenciaFiltro, "UE, MI ");

  // Empty or blank memos: no rows, flag down, "<Todas>".
  PreparaFiltroCamara(Connection(), {}, filtros);
  PreparaFiltroLote(Connection(), {" ", ""}, filtros);
  EXPECT_TRUE(Scratch(kChaveCamara).empty());
  EXPECT_TRUE(Scratch(kChaveLote).empty());
  EXPECT_EQ(filtros.filtrarCamara, 0);
  EXPECT_EQ(filtros.filtrarLote, 0);
  EXPECT_EQ(filtros.listaCamaraFiltro, "<Todas>");
  EXPECT_EQ(filtros.listaLoteFiltro, "<Todas>");
}

TEST_F(ReportDataTest, ANonIntegerLineStopsWithThePlatformsMessageKeepingWhatCameBefore) {
  const struct { const char* Line; } bad[] = {{"12a"}, {"1.5"}, {"abc"}, {"99999999999"}};
  for (const auto& b : bad) {
    try {
      PreparaFiltroLote(Connection(), {"7", b.Line, "8"}, filtros);
      FAIL() << b.Line;
    } catch (const Error& error) {
      EXPECT_EQ(std::string(error.what()),
                std::string("'") + b.Line + "' is not a valid integer value");
    }
    EXPECT_EQ(Scratch(kChaveLote), (Rows{"7|-"}));
    EXPECT_EQ(filtros.filtrarLote, 1);
  }
}

TEST_F(ReportDataTest, TheEmissionDateFollowsTheCompanysParameter) {
  EXPECT_TRUE(LeImprimiDataEmissao(Connection(), 1));
  EXPECT_FALSE(LeImprimiDataEmissao(Connection(), 2));   // parameter 0
  EXPECT_FALSE(LeImprimiDataEmissao(Connection(), 99));  // no parameter row
  plant.Change("UPDATE \"KARVO_PEC.PARAMETROS\" SET DATA_EMISSAO_RELATORIO = NULL");
  EXPECT_FALSE(LeImprimiDataEmissao(Connection(), 1));
}

TEST_F(ReportDataTest, ARunOpensTheMainRowsAndEachOpeningsDataSets) {
  TDadosRelatorio dados(Connection());
  PreparaFiltroCamara(Connection(), {}, filtros);
  PreparaFiltroLote(Connection(), {}, filtros);
  PreparaFiltroProcedencia(Connection(), {}, filtros);
  const TEscolhasRelatorio escolhas{1, 45572, 2};
  dados.AbreRelatorio(escolhas, filtros);
  // Three chambers, the last opened twice.
  ASSERT_EQ(dados.cds_Relatorio.RecordCount(), 4u);
  std::size_t halves = 0;
  for (dados.cds_Relatorio.First(); !dados.cds_Relatorio.Eof(); dados.cds_Relatorio.Next()) {
    dados.ppDetailBand1BeforePrint(escolhas, filtros);
    halves += dados.cds_RelatorioItem.RecordCount();
    EXPECT_GT(dados.CDS_Total.RecordCount(), 0u);
    dados.AbreLotes(escolhas, filtros);
    EXPECT_GT(dados.cds_lotes.RecordCount(), 0u);
  }
  EXPECT_EQ(halves, 80u);

  // The legend keys hold the whole run: one destination row per half carcass.
  dados.PreparaLegendas(escolhas, filtros);
  EXPECT_EQ(Count(kChaveLegendaProcedencia), 80);
  dados.cds_Relatorio.First();
  dados.AbreLegenda();
  EXPECT_GT(dados.CDS_Legenda.RecordCount(), 0u);
}

TEST_F(ReportDataTest, LegendKeysCountEveryReasonCodeOccurrence) {
  // Two known codes twice, blanks after commas, an empty item, an unknown code.
  plant.Change("DELETE FROM \"KARVO_PEC.HISTORICO_ANOMALIA\"");
  plant.Change(
      "INSERT INTO \"KARVO_PEC.HISTORICO_ANOMALIA\" SELECT 1, ID_REGISTRO_ABATE, 'PH', 'A', '02' "
      "FROM \"KARVO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM\" WHERE ID_HISTORICO_ABERTURA_CAMARA_ITEM = "
      "1");
  plant.Change(
      "INSERT INTO \"KARVO_PEC.HISTORICO_ANOMALIA\" SELECT 2, ID_REGISTRO_ABATE, 'PH', 'A', '08' "
      "FROM \"KARVO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM\" WHERE ID_HISTORICO_ABERTURA_CAMARA_ITEM = "
      "1");
  plant.Change(
      "INSERT INTO \"KARVO_PEC.HISTORICO_ANOMALIA\" SELECT 3, ID_REGISTRO_ABATE, 'PH', 'A', '02' "
      "FROM \"KARVO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM\" WHERE ID_HISTORICO_ABERTURA_CAMARA_ITEM = "
      "3");
  plant.Change(
      "INSERT INTO \"KARVO_PEC.HISTORICO_ANOMALIA\" SELECT 4, ID_REGISTRO_ABATE, 'PH', 'A', '99' "
      "FROM \"KARVO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM\" WHERE ID_HISTORICO_ABERTURA_CAMARA_ITEM = "
      "3");
  TDadosRelatorio dados(Connection());
  const TEscolhasRelatorio escolhas{1, 45572, 2};
  dados.PreparaLegendas(escolhas, filtros);
  EXPECT_EQ(Scratch(kChaveLegendaAnomalia), (Rows{"1|02", "1|02", "1|08", "1|99"}));
  EXPECT_TRUE(dados.AbreLegendaAnomalias());
  Rows reasons;
  for (dados.cdsLegendaAnomalias.First(); !dados.cdsLegendaAnomalias.Eof();
       dados.cdsLegendaAnomalias.Next()) {
    reasons.push_back(dados.cdsLegendaAnomalias.FieldByName("CODIGO").AsString() + "|" +
                      dados.cdsLegendaAnomalias.FieldByName("QTDE").AsString());
  }
  EXPECT_EQ(reasons, (Rows{"02|2", "08|1"}));

  // Only unknown codes: the reasons table would be empty.
  plant.Change("UPDATE \"KARVO_PEC.HISTORICO_ANOMALIA\" SET CODIGO_MOTIVO = 'ZZ'");
  dados.PreparaLegendas(escolhas, filtros);
  EXPECT_FALSE(dados.AbreLegendaAnomalias());
}

}  // namespace
}  // namespace r10::report_ph
