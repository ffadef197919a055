// The report's filters and data sets on a small generated plant.
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "db/Query.h"
#include "db/sqlite/SqliteDriver.h"
#include "platform/Error.h"
#include "report_ph/DataSets.h"
#include "report_ph/Filters.h"
#include "report_ph/Statements.h"
#include "session/Databases.h"
#include "session/GlobalLibrary.h"
#include "support/PlantFile.h"

namespace r10::report_ph {
namespace {

using ::testing::HasSubstr;
using Rows = std::vector<std::string>;

// Gives each test its own generated plant file, an open connection to it and an unused set of
// filters. Tests change the plant through its own SQL and then look at what the code under test
// reads or writes over the connection.
class ReportDataTest : public ::testing::Test {
 protected:
  ReportDataTest() {
    // The format settings are shared beyond this fixture, so they go back to their defaults before
    // a test compares formatted texts.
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

  // Returns the rows stored under one key as "number|text", with "-" for a null column. The order
  // is that of the joined text, not of insertion: "-|MI " comes before "-|UE" although UE was
  // given first.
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

  // Declared before the module so that it is destroyed after it: the connection in the module
  // works on this file. The counts in the tests below, such as 80 half carcasses and three
  // chambers, belong to this plant.
  const test::PlantFile plant{40, 3};
  session::TGlobal_Library module;
  TFiltrosRelatorio filtros;
};

TEST_F(ReportDataTest, ListsBecomeKeysFlagsAndHeaderTexts) {
  PreparaFiltroCamara(Connection(), {"101", "", "  ", "103"}, filtros);
  PreparaFiltroLote(Connection(), {"12", "15"}, filtros);
  PreparaFiltroProcedencia(Connection(), {"UE", "MI "}, filtros);
  // Four lines went in and two keys come out: empty and blank lines are dropped. Chambers and
  // batches fill the numeric column, origins the text column, where the trailing blank of "MI " is
  // kept.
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
  // The keys written by the first calls are gone, so preparing a filter replaces its earlier rows
  // and does not add to them.
  EXPECT_TRUE(Scratch(kChaveCamara).empty());
  EXPECT_TRUE(Scratch(kChaveLote).empty());
  EXPECT_EQ(filtros.filtrarCamara, 0);
  EXPECT_EQ(filtros.filtrarLote, 0);
  EXPECT_EQ(filtros.listaCamaraFiltro, "<Todas>");
  EXPECT_EQ(filtros.listaLoteFiltro, "<Todas>");
}

TEST_F(ReportDataTest, ANonIntegerLineStopsWithThePlatformsMessageKeepingWhatCameBefore) {
  // A letter after digits, a fraction, no digits at all, and a whole number too large for a 32-bit
  // integer: all four get the same message.
  const struct { const char* Line; } bad[] = {{"12a"}, {"1.5"}, {"abc"}, {"99999999999"}};
  for (const auto& b : bad) {
    try {
      PreparaFiltroLote(Connection(), {"7", b.Line, "8"}, filtros);
      FAIL() << b.Line;
    } catch (const Error& error) {
      EXPECT_EQ(std::string(error.what()),
                std::string("'") + b.Line + "' is not a valid integer value");
    }
    // Lines are stored one by one, so 7 is in place when the bad line throws and 8 is never
    // reached. There is a single 7 in every round because each call starts by clearing its key.
    EXPECT_EQ(Scratch(kChaveLote), (Rows{"7|-"}));
    EXPECT_EQ(filtros.filtrarLote, 1);
  }
}

TEST_F(ReportDataTest, TheEmissionDateFollowsTheCompanysParameter) {
  EXPECT_TRUE(LeImprimiDataEmissao(Connection(), 1));
  EXPECT_FALSE(LeImprimiDataEmissao(Connection(), 2));   // parameter 0
  EXPECT_FALSE(LeImprimiDataEmissao(Connection(), 99));  // no parameter row
  plant.Change("UPDATE \"KARVO_PEC.PARAMETROS\" SET DATA_EMISSAO_RELATORIO = NULL");
  // The row is still there but its value is null, which counts as no, like a parameter of 0 or a
  // missing row.
  EXPECT_FALSE(LeImprimiDataEmissao(Connection(), 1));
}

TEST_F(ReportDataTest, ARunOpensTheMainRowsAndEachOpeningsDataSets) {
  TDadosRelatorio dados(Connection());
  PreparaFiltroCamara(Connection(), {}, filtros);
  PreparaFiltroLote(Connection(), {}, filtros);
  PreparaFiltroProcedencia(Connection(), {}, filtros);
  // The same choices go to every call of a run, here and in the tests below, so that the main
  // rows, the details and the legend keys describe one selection.
  const TEscolhasRelatorio escolhas{1, 45572, 2};
  dados.AbreRelatorio(escolhas, filtros);
  // Three chambers, the last opened twice.
  ASSERT_EQ(dados.cds_Relatorio.RecordCount(), 4u);
  std::size_t halves = 0;
  for (dados.cds_Relatorio.First(); !dados.cds_Relatorio.Eof(); dados.cds_Relatorio.Next()) {
    // Opens the half carcasses and totals of the current main record, so it has to follow every
    // step of the loop. The batches are not part of it and are opened by AbreLotes.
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
  // The loop above ran to the end of the main rows; the legend is opened with the first opening
  // current again.
  dados.cds_Relatorio.First();
  dados.AbreLegenda();
  EXPECT_GT(dados.CDS_Legenda.RecordCount(), 0u);
}

// The last chamber is opened twice: it lists both openings' half carcasses,
// so its totals count them all and its legend names the destinations of
// both. Expected: each opening's own totals and legend, added up.
TEST_F(ReportDataTest, AChambersTotalsAndLegendCoverEveryOpeningItLists) {
  // Openings of even and odd ids (the last chamber has one of each) send
  // their half carcasses to two different destinations with a pH range.
  const struct {
    const char* Pick;
    int Parity;
  } destinations[] = {{"MIN", 0}, {"MAX", 1}};
  // Even opening ids get the lowest destination that has a traceability class, odd ids the
  // highest, so the two openings of the last chamber share none.
  for (const auto& d : destinations) {
    plant.Change(std::string("UPDATE \"KARVO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM\" SET "
                             "ID_DESTINO_ABATE = (SELECT ") +
                 d.Pick +
                 "(ID_DESTINO_ABATE) FROM \"KARVO_PEC.DESTINO_ABATE\" WHERE "
                 "CLASSIFICACAO_RASTREABILIDADE IS NOT NULL) WHERE "
                 "ID_HISTORICO_ABERTURA_CAMARA % 2 = " +
                 std::to_string(d.Parity));
  }
  // One maturation state for all openings keeps the legend in a single block, without heading rows
  // that would upset the counts below.
  plant.Change("UPDATE \"KARVO_PEC.HISTORICO_ABERTURA_CAMARA\" SET MATURACAO = 0");
  // Gives each slaughter record the lowest destination found among its items and clears the second
  // column, so both tables name the same destination. It reads what the updates above wrote and
  // has to run after them.
  plant.Change(
      "UPDATE \"KARVO_PEC.REGISTRO_ABATE\" SET PROCEDENCIA_PH = (SELECT MIN(ID_DESTINO_ABATE) "
      "FROM \"KARVO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM\" I WHERE I.ID_REGISTRO_ABATE = "
      "\"KARVO_PEC.REGISTRO_ABATE\".ID_REGISTRO_ABATE), PROCEDENCIA_PH_B = NULL");
  TDadosRelatorio dados(Connection());
  PreparaFiltroCamara(Connection(), {}, filtros);
  PreparaFiltroLote(Connection(), {}, filtros);
  PreparaFiltroProcedencia(Connection(), {}, filtros);
  const TEscolhasRelatorio escolhas{1, 45572, 2};
  dados.AbreRelatorio(escolhas, filtros);
  dados.PreparaLegendas(escolhas, filtros);
  ASSERT_EQ(dados.cds_Relatorio.RecordCount(), 4u);
  std::map<std::string, double> quantities;  // situation|status
  std::set<std::string> legend;
  std::size_t halves = 0;
  std::set<double> chambers;
  // Records count from 1, and 3 and 4 are the two openings of the last chamber. Both go through
  // the before-print handler, in order, because the chamber's totals and legend are gathered from
  // the openings it has handled.
  for (std::size_t recNo : {3u, 4u}) {
    dados.cds_Relatorio.MoveTo(recNo);
    chambers.insert(dados.cds_Relatorio.FieldByName("ID_CAMARA").AsFloat());
    dados.ppDetailBand1BeforePrint(escolhas, filtros);
    halves += dados.cds_RelatorioItem.RecordCount();
    for (dados.CDS_Total.First(); !dados.CDS_Total.Eof(); dados.CDS_Total.Next()) {
      // Adds up across the two openings: a situation and status found in both, say 10 and 12 half
      // carcasses, becomes one expected entry of 22.
      quantities[dados.CDS_Total.FieldByName("SITUACAO").AsString() + "|" +
                 dados.CDS_Total.FieldByName("STATUS").AsString()] +=
          dados.CDS_Total.FieldByName("QUANTIDADE").AsFloat();
    }
    // A query of its own reads the legend of this single opening, which leaves the data sets under
    // test as they are.
    db::Query own(Connection());
    own.SetSQL(kQLegenda);
    own.ParamByName("ID_HISTORICO_ABERTURA_CAMARA")
        .SetAsFloat(dados.cds_Relatorio.FieldByName("ID_HISTORICO_ABERTURA_CAMARA").AsFloat());
    own.ParamByName("ID_CAMARA").SetAsFloat(dados.cds_Relatorio.FieldByName("ID_CAMARA").AsFloat());
    own.Open();
    ASSERT_GT(own.RecordCount(), 0u);
    for (own.First(); !own.Eof(); own.Next())
      legend.insert(own.FieldByName("DESCRICAO").AsString());
  }
  ASSERT_EQ(chambers.size(), 1u);
  ASSERT_EQ(legend.size(), 2u);  // one destination per opening

  ChamberRows& totals = dados.TotalCamara;
  std::map<std::string, double> printed;
  for (totals.First(); !totals.Eof(); totals.Next()) {
    // Assigned, not added: the chamber's rows should already be merged. If a situation and status
    // came twice, the later row would replace the earlier one and the comparison with the sums
    // would fail.
    printed[totals.FieldByName("SITUACAO").AsString() + "|" +
            totals.FieldByName("STATUS").AsString()] = totals.FieldByName("QUANTIDADE").AsFloat();
    // Each row carries the total of the whole chamber, not that of its own status or of one
    // opening.
    EXPECT_EQ(totals.FieldByName("QTDE_TOTAL").AsFloat(), static_cast<double>(halves));
  }
  EXPECT_EQ(printed, quantities);

  dados.AbreLegenda();
  std::set<std::string> printedLegend;
  std::vector<std::string> classes;
  ChamberRows& rows = dados.LegendaCamara;
  for (rows.First(); !rows.Eof(); rows.Next()) {
    printedLegend.insert(rows.FieldByName("DESCRICAO").AsString());
    classes.push_back(rows.FieldByName("CLASSIFICACAO_RASTREABILIDADE").AsString());
  }
  EXPECT_EQ(printedLegend, legend);
  // The set drops duplicates and the record count does not, so equal sizes mean that no
  // description is listed twice.
  EXPECT_EQ(rows.RecordCount(), legend.size());
  EXPECT_TRUE(std::is_sorted(classes.begin(), classes.end()));

  // The next chamber starts again.
  dados.cds_Relatorio.MoveTo(1);
  dados.ppDetailBand1BeforePrint(escolhas, filtros);
  // Stays 0 when there are no total rows, which then differs from the opening's item count. With
  // four openings in three chambers and the last opened twice, the first chamber has one opening,
  // so its total is that opening's count.
  std::size_t firstChamber = 0;
  for (totals.First(); !totals.Eof(); totals.Next())
    firstChamber = static_cast<std::size_t>(totals.FieldByName("QTDE_TOTAL").AsFloat());
  EXPECT_EQ(firstChamber, dados.cds_RelatorioItem.RecordCount());
}

// The last chamber is opened twice. Its legend holds every row once, in
// order of traceability class; when its openings differ in maturation, a
// block per state in the order of the openings, each after the first led by
// a heading row (H) that carries the state's caption.
TEST_F(ReportDataTest, AChambersLegendHoldsEachRowOnceInABlockPerMaturationState) {
  // SECOND stands for the id of the opening the run lists second.
  const struct {
    // Destination and Matured are SQL expressions that end up inside the updates below. "0 = 1"
    // matures no opening and "1 = 1" matures them all.
    const char* Name;
    const char* Destination;  // of each half carcass: 1 UE (class A), 5 MI (class C)
    const char* Matured;      // which openings are matured
    Rows Expected;            // description|pH|caption
  } cases[] = {
      {"one destination, one state",
       "1",
       "0 = 1",
       {"UE - União Europeia|>= 5,40 E <= 5,80|pH Aceito"}},
      {"a destination per opening, one state",
       "CASE WHEN ID_HISTORICO_ABERTURA_CAMARA = SECOND THEN 1 ELSE 5 END",
       "1 = 1",
       {"UE - União Europeia|>= 5,40 E <= 6,00|pH Aceito Maturacao",
        "MI - Mercado Interno|>= 5,30|pH Aceito Maturacao"}},
      {"one destination, the second opening matured",
       "1",
       "ID_HISTORICO_ABERTURA_CAMARA = SECOND",
       {"UE - União Europeia|>= 5,40 E <= 5,80|pH Aceito", "H|pH Aceito Maturacao",
        "UE - União Europeia|>= 5,40 E <= 6,00|pH Aceito Maturacao"}},
      {"two destinations in the first opening, the first matured",
       "CASE WHEN ID_HISTORICO_ABERTURA_CAMARA <> SECOND AND ID_REGISTRO_ABATE % 2 = 0 THEN 5 "
       "ELSE 1 END",
       "ID_HISTORICO_ABERTURA_CAMARA <> SECOND",
       {"UE - União Europeia|>= 5,40 E <= 6,00|pH Aceito Maturacao",
        "MI - Mercado Interno|>= 5,30|pH Aceito Maturacao", "H|pH Aceito",
        "UE - União Europeia|>= 5,40 E <= 5,80|pH Aceito"}},
  };
  const TEscolhasRelatorio escolhas{1, 45572, 2};
  PreparaFiltroCamara(Connection(), {}, filtros);
  PreparaFiltroLote(Connection(), {}, filtros);
  PreparaFiltroProcedencia(Connection(), {}, filtros);
  // The id depends on the generated plant, so a first run looks it up. That run is closed by its
  // block before any case changes the tables.
  std::string second;
  {
    TDadosRelatorio dados(Connection());
    dados.AbreRelatorio(escolhas, filtros);
    ASSERT_EQ(dados.cds_Relatorio.RecordCount(), 4u);
    dados.cds_Relatorio.MoveTo(3);
    const std::string first = dados.cds_Relatorio.FieldByName("ID_CAMARA").AsString();
    dados.cds_Relatorio.MoveTo(4);
    ASSERT_EQ(dados.cds_Relatorio.FieldByName("ID_CAMARA").AsString(), first);
    second = dados.cds_Relatorio.FieldByName("ID_HISTORICO_ABERTURA_CAMARA").AsString();
  }
  // Puts the real id in place of each SECOND, six characters at a time; an id never contains that
  // word, so the loop ends.
  const auto withSecond = [&](std::string text) {
    for (std::size_t at; (at = text.find("SECOND")) != std::string::npos;)
      text.replace(at, 6, second);
    return text;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    plant.Change("UPDATE \"KARVO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM\" SET ID_DESTINO_ABATE = " +
                 withSecond(c.Destination));
    plant.Change("UPDATE \"KARVO_PEC.HISTORICO_ABERTURA_CAMARA\" SET MATURACAO = CASE WHEN " +
                 withSecond(c.Matured) + " THEN 1 ELSE 0 END");
    // Takes the destinations from the items and therefore has to follow their update; otherwise
    // the slaughter records would still hold those of the case before.
    plant.Change(
        "UPDATE \"KARVO_PEC.REGISTRO_ABATE\" SET PROCEDENCIA_PH = (SELECT MIN(ID_DESTINO_ABATE) "
        "FROM \"KARVO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM\" I WHERE I.ID_REGISTRO_ABATE = "
        "\"KARVO_PEC.REGISTRO_ABATE\".ID_REGISTRO_ABATE), PROCEDENCIA_PH_B = NULL");
    // A new object per case, so no rows gathered for the previous case reach this one.
    TDadosRelatorio dados(Connection());
    dados.AbreRelatorio(escolhas, filtros);
    dados.PreparaLegendas(escolhas, filtros);
    // The order matters: the block of the opening handled first leads the legend. In the last case
    // that is the matured one with two destinations, so two rows up to pH 6,00 or open-ended come
    // first, then the heading, then the row up to 5,80.
    for (std::size_t recNo : {3u, 4u}) {
      dados.cds_Relatorio.MoveTo(recNo);
      dados.ppDetailBand1BeforePrint(escolhas, filtros);
    }
    dados.AbreLegenda();
    Rows printed;
    ChamberRows& rows = dados.LegendaCamara;
    for (rows.First(); !rows.Eof(); rows.Next()) {
      const std::string caption = rows.FieldByName("DESCRICAO_PH").AsString();
      // A heading row is reduced to its caption, since the caption is what it is checked for;
      // other rows show description, range and caption.
      printed.push_back(rows.FieldByName(kCabecalhoLegenda).AsInteger() == 1
                            ? "H|" + caption
                            : rows.FieldByName("DESCRICAO").AsString() + "|" +
                                  rows.FieldByName("PH").AsString() + "|" + caption);
    }
    EXPECT_EQ(printed, c.Expected);
  }
}

// Runs each task on a thread of its own before Post returns: every read
// ahead is done by the time its open comes.
class FinishedWorker : public db::Worker {
 public:
  // Joining makes the caller wait, so the result does not depend on thread timing. A task that
  // lets an exception out ends the process, as nothing on the thread catches it.
  void Post(std::function<void()> task) override { std::thread(std::move(task)).join(); }
};

// Each opening's half carcasses, totals and batches are details of the main
// rows: opened for one opening, they are read on the worker for the next,
// and the next opening takes them. What the run reads is the same as
// without a worker.
TEST_F(ReportDataTest, EachOpeningsDataSetsAreReadAheadWhileTheOneBeforeIsOpened) {
  const TEscolhasRelatorio escolhas{1, 45572, 2};
  PreparaFiltroCamara(Connection(), {}, filtros);
  PreparaFiltroLote(Connection(), {}, filtros);
  PreparaFiltroProcedencia(Connection(), {}, filtros);
  struct Run {
    std::size_t Hits = 0;
    std::size_t Openings = 0;
    Rows Read;  // per opening: its half carcasses, status rows and batches
  };
  // Performs a whole run inside one snapshot and reports what it read and how many opens were
  // served from rows read ahead.
  const auto run = [&] {
    Connection().BeginSnapshot();
    TDadosRelatorio dados(Connection());
    dados.AbreRelatorio(escolhas, filtros);
    auto& native = dynamic_cast<db::sqlite::SqliteConnection&>(Connection().Handle());
    // The counter belongs to the connection and keeps growing, so the run is measured as a
    // difference. It is taken after the main rows are open, which leaves only the openings' data
    // sets in the count.
    const std::size_t before = native.ReadAheadHits();
    Run result;
    for (dados.cds_Relatorio.First(); !dados.cds_Relatorio.Eof(); dados.cds_Relatorio.Next()) {
      dados.AbreLotes(escolhas, filtros);
      dados.ppDetailBand1BeforePrint(escolhas, filtros);
      result.Read.push_back(std::to_string(dados.cds_RelatorioItem.RecordCount()) + "/" +
                            std::to_string(dados.CDS_Total.RecordCount()) + "/" +
                            std::to_string(dados.cds_lotes.RecordCount()));
      ++result.Openings;
    }
    result.Hits = native.ReadAheadHits() - before;
    Connection().EndSnapshot();
    return result;
  };
  session::SetEmbeddedServerWorker(std::make_shared<FinishedWorker>());
  const Run ahead = run();
  // The worker is set for the whole process, so it is removed before the comparison run, which
  // starts on a reopened connection and has to read everything itself.
  session::SetEmbeddedServerWorker(nullptr);
  Connection().Close();
  Connection().Open();
  const Run own = run();
  // With a single opening the expected number of hits would be 0, and the check below would pass
  // without any reading ahead.
  ASSERT_GE(ahead.Openings, 2u);
  // The first opening has nothing before it that could read ahead for it. Four openings with three
  // data sets each give 3 * (4 - 1) = 9 hits.
  EXPECT_EQ(ahead.Hits, 3 * (ahead.Openings - 1)) << "all but the first opening's three";
  EXPECT_EQ(own.Hits, 0u);
  EXPECT_EQ(ahead.Read, own.Read);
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
  // One row is kept per occurrence, so 02 stands twice, once for each of two half carcasses. The
  // unknown 99 is stored too and drops out only when the reasons are opened.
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
  // The stored keys are a copy of the codes, so they have to be prepared again after the update
  // before the reasons can change.
  dados.PreparaLegendas(escolhas, filtros);
  EXPECT_FALSE(dados.AbreLegendaAnomalias());
}

}  // namespace
}  // namespace r10::report_ph
