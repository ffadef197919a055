// The report parameter form on the headless backend and a generated plant:
// its first display, the status labels, the lists as filters, the lookups
// through the multi-choice dialog, and the run with its preview.
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include "db/Query.h"
#include "forms/Preview7.h"
#include "lookup/PesquisaGlobal7Report.h"
#include "platform/FormatSettings.h"
#include "report_ph/Filters.h"
#include "report_ph/RMapaRegistroPHV10.h"
#include "session/Databases.h"
#include "session/GlobalLibrary.h"
#include "support/FixedClock.h"
#include "support/PdfPages.h"
#include "support/PlantConnection.h"
#include "support/PlantFile.h"
#include "support/TempFolder.h"
#include "ui/Application.h"
#include "ui/headless/HeadlessBackend.h"

namespace r10::report_ph {
namespace {

using ::testing::HasSubstr;
using Lines = std::vector<std::string>;

constexpr platform::TDateTime kDia = 45572;  // 7 October 2024, the plant's day

// The form under test, its lookup dialog and the Scratch queries share one connection, so a test
// can act through the user interface and then read what the form wrote to the scratch table. Each
// test has a plant file of its own, and may therefore change or delete its rows.
class ParameterFormTest : public ::testing::Test {
 protected:
  ParameterFormTest() {
    platform::LibraryFormatSettings() = platform::FormatSettings{};
    test::ConnectToPlant(Connection(), plant);
  }

  db::Connection& Connection() { return module.DBXConnection; }

  // Each scratch row becomes "number|text" with a dash for null: batch 12 reads "12|-" and
  // destination UE reads "-|UE". Rows are sorted by that text, not by the order they were written
  // in.
  Lines Scratch(int key) {
    db::Query query(Connection());
    query.SetSQL(
        {"SELECT NVL(TO_CHAR(NUMERO), '-') || '|' || NVL(CARACTER, '-') FROM KARVO.CLAUSULA_IN "
         "WHERE CHAVE = " +
         std::to_string(key) + " ORDER BY 1"});
    query.Open();
    Lines rows;
    for (query.First(); !query.Eof(); query.Next())
      rows.push_back(query.Fields(0).AsString());
    return rows;
  }

  // Filtering by kind lets a test require that no error was shown without minding warnings or
  // other boxes.
  std::vector<std::string> Boxes(ui::MessageKind kind) {
    std::vector<std::string> texts;
    for (const auto& box : backend.MessageBoxes.Shown())
      if (box.Kind == kind) texts.push_back(box.Text);
    return texts;
  }

  // Messages queued while the form is shown are handled here, so that a test looks at the form in
  // its settled state.
  void Show() {
    form.Show();
    app.ProcessMessages();
  }

  const test::PlantFile plant{60, 3};
  session::TGlobal_Library module;
  // The fraction 0.6 of a day is 14.4 hours. A clock with a time on it lets the first test prove
  // that the date field drops it.
  test::FixedClock clock{kDia + 0.6};  // 14:24 on the plant's day
  ui::HeadlessBackend backend;
  ui::Application app{backend, backend.HeadlessServices()};
  ui::HeadlessUser user{app};
  // The lookup dialog is declared before the form because the form's constructor takes a reference
  // to it.
  lookup::TF_PesquisaGlobal7Report& pesquisa =
      app.CreateForm<lookup::TF_PesquisaGlobal7Report>(Connection());
  TF_RMapaRegistroPHV10& form =
      app.CreateForm<TF_RMapaRegistroPHV10>(Connection(), pesquisa, clock);
};

TEST_F(ParameterFormTest, TheFirstDisplayShowsTodayTheCompanysFirstLineAndAll) {
  Show();
  EXPECT_EQ(form.Caption(), "R10 - Registro de pH em Meias Carcaças");
  EXPECT_EQ(form.ClientWidth(), 560);
  EXPECT_EQ(form.ClientHeight(), 502);
  EXPECT_EQ(form.cxDateEditDataAbate->Date(), kDia) << "today, without the time";
  EXPECT_EQ(form.DBLookupComboBoxLinha->Text(), "ABATE BOVINOS");
  EXPECT_EQ(form.DBLookupComboBoxLinha->ListItems(), (Lines{"ABATE BOVINOS", "ABATE MS"}));
  // The index counts from 0, so 2 is the third choice, "Todas".
  EXPECT_EQ(form.rgSituacao->ItemIndex(), 2);
  EXPECT_EQ(form.rgSituacao->Items(), (Lines{"Conforme", "Não Conforme", "Todas"}));
  for (const ui::Label* label : {form.lblDestinos, form.txtLote, form.txtCamara})
    EXPECT_EQ(label->Caption(), "<Todas>") << label->Name();
  EXPECT_TRUE(form.ImprimiDataEmissao()) << "company 1 prints the emission date";
  // Tab order: line, date, destinations, batches, chambers, situation.
  std::vector<std::string> order;
  // The walk starts at the line list and records each control before stepping on, so six rounds
  // give the start and the five controls after it.
  ui::WinControl* at = form.DBLookupComboBoxLinha;
  for (int i = 0; i < 6; ++i) {
    order.push_back(at->Name());
    at = form.FindNextControl(at, true, true);
  }
  EXPECT_EQ(order, (Lines{"DBLookupComboBoxLinha", "cxDateEditDataAbate", "edtDestinos", "edtLote",
                          "edtCamara", "rgSituacao"}));
}

TEST_F(ParameterFormTest, TheEmissionDateFlagFollowsTheLineChosenInTheList) {
  Show();
  user.Choose(*form.DBLookupComboBoxLinha, 1);  // ABATE MS, company 2
  EXPECT_FALSE(form.ImprimiDataEmissao());
  user.Choose(*form.DBLookupComboBoxLinha, 0);
  EXPECT_TRUE(form.ImprimiDataEmissao());
  // The same line is chosen again after each change to the table: the flag has to be read anew on
  // every choice, even when the index stays at 0.
  plant.Change("UPDATE \"KARVO_PEC.PARAMETROS\" SET DATA_EMISSAO_RELATORIO = NULL");
  user.Choose(*form.DBLookupComboBoxLinha, 0);
  EXPECT_FALSE(form.ImprimiDataEmissao()) << "a null is no";
  plant.Change("DELETE FROM \"KARVO_PEC.PARAMETROS\"");
  user.Choose(*form.DBLookupComboBoxLinha, 0);
  EXPECT_FALSE(form.ImprimiDataEmissao()) << "no row is no";
}

TEST_F(ParameterFormTest, LeavingAMemoSaysWhetherItsListIsEmpty) {
  Show();
  const struct {
    ui::Memo* Memo;
    ui::Label* Label;
    const char* Empty;
  } memos[] = {{form.edtDestinos, form.lblDestinos, "<Todas>"},
               {form.edtLote, form.txtLote, "<Todos>"},
               {form.edtCamara, form.txtCamara, "<Todas>"}};
  for (const auto& m : memos) {
    // Setting the lines does not by itself bring the label up to date. Focus has to enter the memo
    // and leave it again, here to the line list.
    m.Memo->SetLines({"12"});
    user.Focus(*m.Memo);
    user.Focus(*form.DBLookupComboBoxLinha);
    EXPECT_EQ(m.Label->Caption(), "") << m.Memo->Name();
    // Lines holding only spaces or a tab count as empty, so three such lines bring the caption
    // back.
    m.Memo->SetLines({"", "  ", "\t"});
    user.Focus(*m.Memo);
    user.Focus(*form.DBLookupComboBoxLinha);
    EXPECT_EQ(m.Label->Caption(), m.Empty) << m.Memo->Name();
  }
}

TEST_F(ParameterFormTest, EachRunTurnsTheMemosIntoFilters) {
  Show();
  const struct {
    const char* Case;
    Lines Camaras, Lotes, Destinos;
    // Expected is filled by position: the three flags first, then the lists of destinations,
    // batches and chambers, which is not the order of the input columns above.
    TFiltrosRelatorio Expected;
  } cases[] = {
      {"empty", {}, {}, {}, {0, 0, 0, "<Todas>", "<Todas>", "<Todas>"}},
      {"blank lines", {"", " "}, {"  "}, {"\t"}, {0, 0, 0, "<Todas>", "<Todas>", "<Todas>"}},
      {"lists",
       {"101", "", "103"},
       {"12", "15"},
       {"UE", "MI"},
       {1, 1, 1, "UE, MI", "12, 15", "101, 103"}},
  };
  // The cases run one after another on the same form, so each preparation has to replace what the
  // one before it left. In the last case the blank line between 101 and 103 is dropped, giving
  // "101, 103" with no empty entry.
  for (const auto& c : cases) {
    form.edtCamara->SetLines(c.Camaras);
    form.edtLote->SetLines(c.Lotes);
    form.edtDestinos->SetLines(c.Destinos);
    form.PreparaFiltroCamara();
    form.PreparaFiltroLote();
    form.PreparaFiltroProcedencia();
    const TFiltrosRelatorio& f = form.Filtros();
    EXPECT_EQ(f.filtrarCamara, c.Expected.filtrarCamara) << c.Case;
    EXPECT_EQ(f.filtrarLote, c.Expected.filtrarLote) << c.Case;
    EXPECT_EQ(f.filtrarProcedencia, c.Expected.filtrarProcedencia) << c.Case;
    EXPECT_EQ(f.listaCamaraFiltro, c.Expected.listaCamaraFiltro) << c.Case;
    EXPECT_EQ(f.listaLoteFiltro, c.Expected.listaLoteFiltro) << c.Case;
    EXPECT_EQ(f.listaProcedenciaFiltro, c.Expected.listaProcedenciaFiltro) << c.Case;
  }
  EXPECT_EQ(Scratch(kChaveLote), (Lines{"12|-", "15|-"}));
  // The caption keeps the memo's order, "UE, MI", while Scratch sorts its rows, so MI comes first
  // here.
  EXPECT_EQ(Scratch(kChaveProcedencia), (Lines{"-|MI", "-|UE"}));
}

TEST_F(ParameterFormTest, ABadBatchLineStopsTheRunWithTheConversionError) {
  Show();
  form.edtCamara->SetLines({"101"});
  // The bad line stands between two good ones: 12 is written, "x1" stops the conversion, and 15 is
  // never reached.
  form.edtLote->SetLines({"12", "x1", "15"});
  bool previewed = false;
  // This answer is queued only to notice a preview; the flag stays false if the run stops before
  // one opens.
  backend.AnswerNextModal([&](ui::Form&) { previewed = true; });
  user.Click(*form.B_Visualiza);
  EXPECT_EQ(Boxes(ui::MessageKind::Error),
            (std::vector<std::string>{"'x1' is not a valid integer value."}));
  EXPECT_FALSE(previewed);
  EXPECT_EQ(form.Filtros().filtrarCamara, 1) << "the chambers were prepared before";
  EXPECT_EQ(Scratch(kChaveLote), (Lines{"12|-"})) << "the rows reached before the bad line stay";
  EXPECT_FALSE(form.ActionRunning()) << "the buttons work again";
}

TEST_F(ParameterFormTest, F3InTheDestinationAndBatchMemosOpensTheirLookupNotInTheChambers) {
  Show();
  const struct {
    ui::Memo* Memo;
    int Opens;
  } cases[] = {{form.edtDestinos, 1}, {form.edtLote, 1}, {form.edtCamara, 0}};
  for (const auto& c : cases) {
    // Counting from here leaves out the lookups that earlier memos in the loop opened.
    const std::size_t before = backend.ModalForms().size();
    user.Focus(*c.Memo);
    user.PressKey(ui::VkF3);
    EXPECT_EQ(static_cast<int>(backend.ModalForms().size() - before), c.Opens) << c.Memo->Name();
  }
}

TEST_F(ParameterFormTest, ALookupWritesTheListedKeysAndAppendsTheChosenOnes) {
  Show();
  form.edtDestinos->SetLines({"HL"});
  backend.AnswerNextModal([&](ui::Form&) {
    // HL is kept out of what the dialog offers.
    EXPECT_EQ(pesquisa.DataSource1.RecordCount(), 5);
    // Rows count from 0 in the dialog's order UE, CHN, RUS, MI, ARA. MI is clicked before UE on
    // purpose, so the result shows that row order decides and not click order.
    user.ClickCell(*pesquisa.cxGrid1, 3, 0);  // MI
    user.ClickCell(*pesquisa.cxGrid1, 0, 0);  // UE
    user.Click(*pesquisa.B_OK);
  });
  user.Click(*form.b_pesquisaDestino);
  // Only HL is in the table: the memo's keys are written before the dialog opens, and the chosen
  // ones go to the memo alone.
  EXPECT_EQ(Scratch(kChaveProcedencia), (Lines{"-|HL"}));
  EXPECT_EQ(form.edtDestinos->Lines(), (Lines{"HL", "UE", "MI"})) << "appended in row order";
  EXPECT_EQ(form.ActiveControl(), form.edtDestinos);
  EXPECT_EQ(form.lblDestinos->Caption(), "");

  // Cancelled: nothing changes.
  form.edtCamara->SetLines({"x"});
  // Entering and leaving the memo with "x" in it empties the label, which gives the cancelled
  // lookup a known caption to leave alone.
  user.Focus(*form.edtCamara);
  user.Focus(*form.edtLote);  // the label says the list holds something
  backend.AnswerNextModal([&](ui::Form&) { user.Click(*pesquisa.B_Cancela); });
  form.edtCamara->SetLines({"102"});
  user.Click(*form.btnCamara);
  EXPECT_EQ(form.edtCamara->Lines(), (Lines{"102"}));
  // The listed key is written before the dialog is shown, so it is in the table although the
  // choice was cancelled.
  EXPECT_EQ(Scratch(kChaveCamaraPesquisa), (Lines{"102|-"}));
  EXPECT_EQ(form.txtCamara->Caption(), "");
}

TEST_F(ParameterFormTest, TheBatchLookupWantsADateFirst) {
  Show();
  // With no date the button gives a warning in place of the lookup, so no modal form may appear.
  // The trailing space belongs to the expected message.
  form.cxDateEditDataAbate->SetDate(ui::kNullDate);
  user.Click(*form.btnLote);
  EXPECT_EQ(
      Boxes(ui::MessageKind::Warning),
      (std::vector<std::string>{"Atenção! Informe a Data do Abate antes de informar o Lote. "}));
  EXPECT_TRUE(backend.ModalForms().empty());
}

TEST_F(ParameterFormTest, VisualizaRunsTheReportIntoAPreviewReleasedAfterward) {
  Show();
  form.edtLote->SetLines({"1"});
  int pages = 0;
  backend.AnswerNextModal([&](ui::Form& shown) {
    auto& preview = static_cast<forms::TCF_Preview7&>(shown);
    // The report is made while messages are processed, so the loop pumps them until the viewer has
    // finished. The limit of 10000 rounds keeps a report that never ends from hanging the test.
    for (int round = 0; round < 10000 && preview.ppViewer1->Generating(); ++round)
      app.ProcessMessages();
    // The count is taken inside the handler, as the preview window is released once it closes.
    pages = preview.ppViewer1->PageCount();
  });
  user.Click(*form.B_Visualiza);
  EXPECT_GT(pages, 0);
  EXPECT_EQ(form.Filtros().filtrarLote, 1);
  EXPECT_EQ(form.Filtros().listaLoteFiltro, "1");
  EXPECT_TRUE(form.Registro().Dados.cds_Relatorio.Active()) << "the main rows stay open";
  // The two forms left are the lookup dialog and the parameter form, both created by the fixture.
  EXPECT_EQ(app.Forms().size(), 2u) << "the preview window is gone";
  EXPECT_EQ(forms::CF_Preview7, nullptr);
  EXPECT_TRUE(Boxes(ui::MessageKind::Error).empty());
}

// "Imprime" with print to file: the print dialog first, then the whole
// report made and the chosen range written as a PDF; no preview.
TEST_F(ParameterFormTest, ImprimePrintsTheChosenPagesOfTheFilteredReportToAFile) {
  Show();
  const test::TempFolder folder;
  const std::string file = (folder.Path() / "r10.pdf").string();
  ui::PrintDialog* asked = nullptr;
  // Returning true confirms the dialog with the fields set here; the address is kept to check
  // afterwards that the form used its own PrintDialog1.
  backend.PrintDialogs.Answer([&](ui::PrintDialog& dialog) {
    asked = &dialog;
    EXPECT_EQ(dialog.MaxPage, 0) << "the page count is not known before the report is made";
    EXPECT_TRUE(dialog.AllowPrintToFile());
    EXPECT_FALSE(dialog.AllowCurrentPage()) << "no page is shown";
    EXPECT_THAT(dialog.DefaultFileName, ::testing::EndsWith("Report.pdf"));
    // The folder placeholder must have been replaced by a real path before the dialog is shown.
    EXPECT_EQ(dialog.DefaultFileName.find("($MyDocuments)"), std::string::npos);
    dialog.Range = ui::PrintRange::PageNums;
    // The range is given backwards on purpose: 2 to 1 is taken as 1 to 2, so two pages are
    // expected. Three copies written to the file would make six.
    dialog.FromPage = 2;
    dialog.ToPage = 1;
    dialog.Copies = 3;  // one copy in a file
    dialog.PrintToFile = true;
    dialog.FileName = file;
    return true;
  });
  const std::size_t forms = app.Forms().size();
  user.Click(*form.B_Imprime);
  EXPECT_EQ(asked, form.PrintDialog1);
  EXPECT_TRUE(Boxes(ui::MessageKind::Error).empty());
  EXPECT_TRUE(backend.ModalForms().empty()) << "no preview for Imprime";
  EXPECT_EQ(app.Forms().size(), forms) << "the progress window is gone";
  EXPECT_TRUE(form.Enabled()) << "the form is given back";
  std::ifstream in(file, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Searching backwards from position 0 can match only at the very start, so this checks the
  // file's prefix. A failure ends the test before the page count is read.
  ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
  EXPECT_EQ(test::PdfPageCount(pdf), 2) << "pages 2 to 1, turned round";
}

TEST_F(ParameterFormTest, ImprimeCancelledInTheDialogMakesNothing) {
  Show();
  // Returning false stands for Cancel. The checks below then require that no window is left over,
  // the form is enabled again and no action is still marked as running.
  backend.PrintDialogs.Answer([](ui::PrintDialog&) { return false; });
  const std::size_t forms = app.Forms().size();
  user.Click(*form.B_Imprime);
  EXPECT_EQ(app.Forms().size(), forms);
  EXPECT_TRUE(form.Enabled());
  EXPECT_FALSE(form.ActionRunning());
  EXPECT_TRUE(Boxes(ui::MessageKind::Error).empty());
}

}  // namespace
}  // namespace r10::report_ph
