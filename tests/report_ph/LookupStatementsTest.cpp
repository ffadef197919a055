// The parameter form's lookup statements on a generated plant, through the
// multi-choice dialog as the form opens it: every row ticked and confirmed.
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

#include "db/Query.h"
#include "lookup/PesquisaGlobal7Report.h"
#include "platform/Error.h"
#include "platform/FormatSettings.h"
#include "report_ph/Filters.h"
#include "report_ph/LookupStatements.h"
#include "session/Databases.h"
#include "session/GlobalLibrary.h"
#include "session/ServerRoutines.h"
#include "support/PlantFile.h"
#include "ui/Application.h"
#include "ui/headless/HeadlessBackend.h"

namespace r10::report_ph {
namespace {

using Keys = std::vector<std::string>;

// A whole value is midnight, so a fraction added to it is a time on that day: kDia + 0.75 is 18:00
// on 7 October, and kDia + 1 is the next day.
constexpr platform::TDateTime kDia = 45572;  // 7 October 2024, the plant's day

// The dialog, the expectation queries and InsereClausulaIn all work on one connection, so keys a
// test puts in the scratch list before Pick are there when the lookup statement runs.
class LookupStatementsTest : public ::testing::Test {
 protected:
  LookupStatementsTest() {
    // The settings are global to the process and the last test changes them; resetting them here
    // keeps that change out of the next test.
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

  // What the form does: the statement, multiple selection, Open. The user
  // shows inactive rows too when asked, ticks everything and confirms.
  lookup::TListaPesquisa Pick(const std::string& sql, bool inactiveToo = false) {
    // The answer is queued before dialog.Open(), which runs the modal form and returns after it
    // closes. Inactive rows are shown before everything is ticked, so that they are ticked too.
    dialog.parametrosPesquisa.Sql = sql;
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    backend.AnswerNextModal([&](ui::Form&) {
      if (inactiveToo) user.Click(*dialog.chkInativos);
      user.Click(*dialog.b_SelecionarTodos);
      user.Click(*dialog.B_OK);
    });
    return dialog.Open();
  }

  // Distinct values of a column of the plant, for expectations made apart
  // from the statements under test.
  Keys Column(const std::string& sql) {
    // Only the first field is read, and the values keep the statement's order, so a caller that
    // compares whole lists needs an ORDER BY.
    db::Query query(Connection());
    query.SetSQL({sql});
    query.Open();
    Keys values;
    for (query.First(); !query.Eof(); query.Next())
      values.push_back(query.Fields(0).AsString());
    return values;
  }

  // Members are built in this order and released in reverse, so the plant file outlives the
  // connection to it. The dialog is created while the connection is still closed; the
  // constructor's body opens it afterwards.
  const test::PlantFile plant{120, 4};
  session::TGlobal_Library module;
  ui::HeadlessBackend backend;
  ui::Application app{backend, backend.HeadlessServices()};
  ui::HeadlessUser user{app};
  lookup::TF_PesquisaGlobal7Report& dialog =
      app.CreateForm<lookup::TF_PesquisaGlobal7Report>(Connection());
};

TEST_F(LookupStatementsTest, DestinationsOfProductionByPriorityWithoutThoseListed) {
  session::InsereClausulaIn(Connection(), kChaveProcedencia, db::Variant::String("HL"));
  // UE, CHN, RUS, MI, ARA is not alphabetical: the comparison checks the order of the rows as well
  // as the absence of HL.
  const lookup::TListaPesquisa active = Pick(SqlPesquisaDestinos());
  ASSERT_TRUE(active.has_value());
  EXPECT_EQ(*active, (Keys{"UE", "CHN", "RUS", "MI", "ARA"}));
  const lookup::TListaPesquisa all = Pick(SqlPesquisaDestinos(), true);
  ASSERT_TRUE(all.has_value());
  EXPECT_EQ(*all, (Keys{"UE", "CHN", "RUS", "MI", "ARA", "EUA"})) << "EUA is inactive";
}

TEST_F(LookupStatementsTest, BatchesOfTheCompanyAndDayWithoutThoseListed) {
  const Keys day = Column(
      "SELECT L.SEQUENCIA FROM KARVO_PEC.LOTE_ABATE L, KARVO_PEC.ORDEM_COMPRA_GADO O WHERE "
      "L.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO AND O.CODIGO_EMPRESA = 1 AND "
      "TO_CHAR(L.DATA, 'DD/MM/YYYY') = '07/10/2024' ORDER BY L.SEQUENCIA");
  // With three batches or more, taking out the second leaves one on either side of the gap.
  ASSERT_GE(day.size(), 3u);
  session::InsereClausulaIn(Connection(), kChaveLote, db::Variant::Integer(std::stoi(day[1])));
  Keys expected = day;
  expected.erase(expected.begin() + 1);

  // The time of 18:00 must drop out of the condition, or no batch dated at midnight would match.
  const lookup::TListaPesquisa batches = Pick(SqlPesquisaLotes(1, kDia + 0.75));
  ASSERT_TRUE(batches.has_value());
  EXPECT_EQ(*batches, expected);
  EXPECT_EQ(dialog.cxGrid1->Columns()[2].Caption, "Propriedade Rural");

  const lookup::TListaPesquisa otherDay = Pick(SqlPesquisaLotes(1, kDia + 1));
  // Confirming an empty grid still gives a value, a list with no keys.
  ASSERT_TRUE(otherDay.has_value());
  EXPECT_TRUE(otherDay->empty());
}

TEST_F(LookupStatementsTest, ChambersOfTheCompanyOpenedOnTheDayWithoutThoseListed) {
  session::InsereClausulaIn(Connection(), kChaveCamaraPesquisa, db::Variant::Integer(102));
  // Inactive chambers are asked for because the comparison query below has no condition on
  // activity.
  const lookup::TListaPesquisa chambers = Pick(SqlPesquisaCamaras(1, kDia), true);
  ASSERT_TRUE(chambers.has_value());
  // The expectation picks out company 1 by chamber codes below 200, not by the company column.
  // DISTINCT is needed as a chamber can have several openings in one day.
  const Keys opened = Column(
      "SELECT DISTINCT C.CODIGO_CAMARA FROM KARVO_PEC.HISTORICO_ABERTURA_CAMARA H, "
      "KARVO_MAT.CAMARA C WHERE H.ID_CAMARA = C.ID_CAMARA AND C.TIPO_CAMARA = 'C' AND "
      "C.CODIGO_CAMARA < 200 AND C.CODIGO_CAMARA <> 102 AND "
      "TO_CHAR(H.DATA_ABATE, 'DD/MM/YYYY') = '07/10/2024' ORDER BY 1");
  ASSERT_FALSE(opened.empty());
  EXPECT_EQ(*chambers, opened);

  const lookup::TListaPesquisa otherCompany = Pick(SqlPesquisaCamaras(2, kDia), true);
  ASSERT_TRUE(otherCompany.has_value());
  for (const std::string& code : *otherCompany)
    EXPECT_GE(std::stoi(code), 200) << code;
}

TEST_F(LookupStatementsTest, CompanyAndDateEnterAsANumberAndADateWhateverTheRegion) {
  platform::FormatSettings& settings = platform::LibraryFormatSettings();
  // An apostrophe would end an SQL literal early if the regional separators reached the statement,
  // so the expected text has a decimal point and slashes.
  settings.DecimalSeparator = "'";
  settings.DateSeparator = "'";
  EXPECT_NE(SqlPesquisaLotes(1.5, kDia).find("o.codigo_empresa = 1.5 and l.data = "
                                             "TO_DATE('07/10/2024', 'DD/MM/YYYY')"),
            std::string::npos);
  EXPECT_NE(SqlPesquisaCamaras(12, kDia + 0.99).find("A.CODIGO_EMPRESA = 12 AND"),
            std::string::npos);
  // NaN cannot be written as an SQL number, so building the statement throws before any query is
  // run.
  EXPECT_THROW(SqlPesquisaLotes(std::numeric_limits<double>::quiet_NaN(), kDia), Error);
}

}  // namespace
}  // namespace r10::report_ph
