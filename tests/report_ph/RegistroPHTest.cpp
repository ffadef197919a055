// The pH register end to end on a small generated plant: the data sets, the
// document and the handlers together, as the parameter form runs them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "platform/Error.h"
#include "report/Golden.h"
#include "report/TextDump.h"
#include "report_ph/RegistroPH.h"
#include "session/Databases.h"
#include "session/GlobalLibrary.h"
#include "support/PlantFile.h"

namespace r10::report_ph {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

struct Printed {
  std::vector<std::string> Texts;  // every text of every page, in order
  int Pages = 0;
  int RedCells = 0;  // "Conforme Para" cells filled red
  int Pictures = 0;
  std::vector<report::Page> All;
};

class RegistroPHTest : public ::testing::Test {
 protected:
  RegistroPHTest() {
    platform::LibraryFormatSettings() = platform::FormatSettings{};
    db::Connection& connection = module.DBXConnection;
    connection.SetDriver(session::DriverForServerName(plant.Path()));
    connection.SetDatabase(plant.Path());
    connection.SetUserName(test::PlantFile::kUser);
    connection.SetPassword(test::PlantFile::kPassword);
    connection.SetParam("DEFAULT COMPANY", "1");
    connection.Open();
  }

  Printed Execute(TRegistroPH& registro, const TParametrosRelatorio& parametros) {
    registro.Prepara(parametros);
    report::GenerateOptions options;
    options.Now = platform::EncodeDateTime({2024, 10, 8, 9, 30, 0});
    auto generator = registro.Gera(options);
    Printed run;
    report::Page page;
    while (generator->NextPage(page)) {
      ++run.Pages;
      run.All.push_back(page);
      for (const report::DrawOp& op : page.Ops) {
        if (const auto* text = std::get_if<report::TextOp>(&op)) run.Texts.push_back(text->Text);
        if (const auto* rect = std::get_if<report::RectOp>(&op); rect && rect->Brush == 255) {
          ++run.RedCells;
        }
        if (std::holds_alternative<report::ImageOp>(op)) ++run.Pictures;
      }
    }
    return run;
  }

  static TParametrosRelatorio Day() {
    TParametrosRelatorio parametros;
    parametros.Escolhas = {1, 45572, 2};
    return parametros;
  }

  const test::PlantFile plant{40, 2};
  session::TGlobal_Library module;
};

TEST_F(RegistroPHTest, AWholeDayWithoutFilters) {
  TRegistroPH registro(module.DBXConnection);
  registro.LeDataEmissao(1);
  const Printed run = Execute(registro, Day());
  EXPECT_GT(run.Pages, 1);
  EXPECT_EQ(registro.MeiasCarcacas, 80u);
  EXPECT_THAT(run.Texts, Contains("<Todas>"));
  EXPECT_THAT(run.Texts, Contains("Emissão:"));
  EXPECT_THAT(run.Texts, Contains("08/10/2024"));
  // Every half carcass with anomalies gets its red cell, the others none.
  EXPECT_GT(run.RedCells, 0);
  EXPECT_LT(run.RedCells, 80);
}

// The demo plant's generator at a small size, laid out page by page: the
// header with its filters, each chamber block, the measurement rows, the
// totals by status, the pH legend, the reasons table and the footer.
TEST_F(RegistroPHTest, AGeneratedDayMatchesItsGoldenDump) {
  TRegistroPH registro(module.DBXConnection);
  registro.LeDataEmissao(1);
  Printed run = Execute(registro, Day());
  for (report::Page& page : run.All)
    report::ResolvePageCount(page, run.Pages);
  report::testing::ExpectMatchesGolden("registro_generated_day", report::DumpPages(run.All));
}

// Another process commits to the plant while a run lays its pages out: the
// run reads one snapshot from its main rows to its last statement, so what
// it prints agrees with itself; the commit waits for the run (the demo
// plant's file keeps a rollback journal) and the next run sees it.
TEST_F(RegistroPHTest, ARunReadsOneStateOfThePlant) {
  TRegistroPH registro(module.DBXConnection);
  registro.Prepara(Day());
  report::GenerateOptions options;
  auto generator = registro.Gera(options);
  report::Page page;
  ASSERT_TRUE(generator->NextPage(page));

  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open(plant.Path().c_str(), &writer), SQLITE_OK);
  sqlite3_busy_timeout(writer, 0);
  // Opening 1 loses its half carcasses.
  const char* more =
      "DELETE FROM \"KARVO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM\" WHERE "
      "ID_HISTORICO_ABERTURA_CAMARA = 1";
  EXPECT_EQ(sqlite3_exec(writer, more, nullptr, nullptr, nullptr), SQLITE_BUSY);
  while (generator->NextPage(page)) {
  }
  EXPECT_EQ(registro.MeiasCarcacas, 80u);
  // The run is over: the commit goes through, and the next run sees it.
  EXPECT_EQ(sqlite3_exec(writer, more, nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(writer);
  sqlite3_close(writer);
  const Printed again = Execute(registro, Day());
  EXPECT_LT(registro.MeiasCarcacas, 80u);
  EXPECT_GT(again.Pages, 0);
}

TEST_F(RegistroPHTest, FiltersReachTheHeaderAndTheRows) {
  TRegistroPH registro(module.DBXConnection);
  TParametrosRelatorio parametros = Day();
  parametros.Lotes = {"1"};
  parametros.Camaras = {"101", ""};
  const Printed run = Execute(registro, parametros);
  EXPECT_EQ(registro.Filtros.listaLoteFiltro, "1");
  EXPECT_THAT(run.Texts, Contains("101"));
  EXPECT_THAT(run.Texts, Contains("<Todas>"));  // destinations
  // Only chamber 1's openings remain.
  EXPECT_EQ(registro.Dados.cds_Relatorio.RecordCount(), 1u);
}

TEST_F(RegistroPHTest, NoEmissionDateForACompanyThatDoesNotWantIt) {
  TRegistroPH registro(module.DBXConnection);
  registro.LeDataEmissao(2);
  const Printed run = Execute(registro, Day());
  EXPECT_THAT(run.Texts, Not(Contains("Emissão:")));
}

TEST_F(RegistroPHTest, AnEmptySelectionGivesOneBlankPage) {
  TRegistroPH registro(module.DBXConnection);
  TParametrosRelatorio parametros = Day();
  parametros.Escolhas.DataAbate = 45500;
  const Printed run = Execute(registro, parametros);
  EXPECT_EQ(run.Pages, 1);
  EXPECT_EQ(registro.MeiasCarcacas, 0u);
}

TEST_F(RegistroPHTest, ABadBatchLineStopsTheRunBeforeAnyReportQuery) {
  TRegistroPH registro(module.DBXConnection);
  TParametrosRelatorio parametros = Day();
  parametros.Lotes = {"1", "dois"};
  EXPECT_THAT(
      [&] { registro.Prepara(parametros); },
      ::testing::ThrowsMessage<Error>(::testing::StrEq("'dois' is not a valid integer value")));
  EXPECT_FALSE(registro.Dados.cds_Relatorio.Active());
}

TEST_F(RegistroPHTest, TheSituationChoosesTheRowsAndNamesItselfInTheHeader) {
  const struct {
    std::int32_t Situacao;
    const char* Caption;
  } cases[] = {{0, "Conforme"}, {1, "Não Conforme"}, {2, "Todas"}};
  // Every fifth slaughter record failed its classification.
  plant.Change(
      "UPDATE \"KARVO_PEC.REGISTRO_ABATE\" SET RESULTADO_CLASSIFICACAO = 'NC' "
      "WHERE ID_REGISTRO_ABATE % 5 = 0");
  std::size_t halves[3] = {};
  for (const auto& c : cases) {
    TRegistroPH registro(module.DBXConnection);
    TParametrosRelatorio parametros = Day();
    parametros.Escolhas.Situacao = c.Situacao;
    const Printed run = Execute(registro, parametros);
    EXPECT_THAT(run.Texts, Contains(c.Caption)) << c.Situacao;
    halves[c.Situacao] = registro.MeiasCarcacas;
  }
  // Conforming and non-conforming half carcasses split the whole day.
  EXPECT_GT(halves[0], 0u);
  EXPECT_GT(halves[1], 0u);
  EXPECT_EQ(halves[0] + halves[1], halves[2]);
}

TEST_F(RegistroPHTest, TheLogoIsFetchedOnceAndItsAbsenceOrFaultsLeaveThePageWithoutIt) {
  TRegistroPH registro(module.DBXConnection);
  const Printed first = Execute(registro, Day());
  EXPECT_EQ(first.Pictures, first.Pages) << "company 1's logo on every page";

  // Company 2 has no logo; this report object keeps the one it fetched.
  module.SetEmpresa(2);
  EXPECT_EQ(Execute(registro, Day()).Pictures, first.Pages);
  TRegistroPH withoutLogo(module.DBXConnection);
  const Printed bare = Execute(withoutLogo, Day());
  EXPECT_EQ(bare.Pictures, 0);
  EXPECT_EQ(bare.Pages, first.Pages);

  // A logo that is no picture at all is left out the same way.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(plant.Path().c_str(), &db), SQLITE_OK);
  sqlite3_exec(db,
               "UPDATE \"KARVO_FIS.EMPRESA\" SET LOGOTIPO = X'424D0000' WHERE CODIGO_EMPRESA = 2",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
  TRegistroPH brokenLogo(module.DBXConnection);
  const Printed broken = Execute(brokenLogo, Day());
  EXPECT_EQ(broken.Pictures, 0);
  EXPECT_EQ(broken.Pages, first.Pages);
}

}  // namespace
}  // namespace r10::report_ph
