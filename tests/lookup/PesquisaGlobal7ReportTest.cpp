// The multi-choice dialog driven as a user drives it, on the headless
// backend: the one-shot parameters, ticking, the active/inactive filter and
// the list it returns.
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "LookupFixture.h"
#include "lookup/PesquisaGlobal7Report.h"

namespace r10::lookup::testing {
namespace {

using Lines = std::vector<std::string>;
using Keys = std::vector<std::string>;

// Six rows for the multi-choice dialog. Codes 1, 3 and 5 are active, 2 and 4 inactive, and row 6
// has an empty name that the opening search does not list. A search with the boxes as they stand
// at opening therefore shows three rows, and the row numbers used in the tests count within the
// rows listed at that moment.
class PesquisaGlobal7ReportTest : public LookupFixture {
 protected:
  PesquisaGlobal7ReportTest() {
    // Odd codes are active.
    Rows({{1, "Ana"}, {2, "Bia"}, {3, "Caio"}, {4, "Duda"}, {5, "Eva"}, {6, ""}});
  }

  static std::string MultiSql() {
    // SEL is the tick column and starts at 0, so no row comes in ticked. ATIVO is worked out from
    // the code: MOD(3, 2) is 1 and gives 1, MOD(4, 2) is 0 and gives 0.
    return Sql("0 SEL, NUMERO CODIGO, CARACTER NOME, DECODE(MOD(NUMERO, 2), 1, 1, 0) ATIVO");
  }

  // The script has to be queued before Open, because Open runs the dialog modally and comes back
  // only when it has closed. What a test wants to check about the open dialog must be copied out,
  // or checked, inside the script. The parameters are set on each call because the dialog puts
  // them back to their defaults.
  TListaPesquisa OpenMulti(std::function<void(ui::Form&)> script) {
    dialog.parametrosPesquisa.Sql = MultiSql();
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    backend.AnswerNextModal(std::move(script));
    return dialog.Open();
  }

  // The names the grid lists, in row order.
  Keys Shown() {
    Keys names;
    // Column 2 is NOME: SEL is column 0 and CODIGO column 1.
    for (int row = 0; row < dialog.DataSource1.RecordCount(); ++row)
      names.push_back(dialog.cxGrid1->CellText(row, 2));
    return names;
  }

  // The state the parameters must be in after a use, whether it ended with OK, was cancelled or
  // failed. A value left over would change the next caller's search.
  static bool Defaults(const TParametrosPesquisa& p) {
    return p.Sql.empty() && p.ResultField == 1 && p.DefaultField == 2 && p.DefaultOperator == 3 &&
           p.nomeCampoAtivo.empty() && p.Style == pgWordSearch && !p.utilizaMultiplasSelecao;
  }

  // The base class is built first, so the connection is already open and the application exists
  // when the form is created. The rows go in later, in the constructor's body, which works because
  // the dialog reads them only at Open.
  TF_PesquisaGlobal7Report& dialog = app.CreateForm<TF_PesquisaGlobal7Report>(Connection());
};

// The results are copied into locals while the dialog is showing, since its data set is closed
// again by the time Open returns.
TEST_F(PesquisaGlobal7ReportTest, TheFirstSearchListsActiveRowsAndTheTickedKeysComeBackInRowOrder) {
  const std::string sql = MultiSql();
  Lines lines;
  Keys items, shown, titles;
  std::string chosenField;
  const TListaPesquisa keys = OpenMulti([&](ui::Form&) {
    lines = dialog.query.SQL();
    items = dialog.ComboBox1->Items();
    chosenField = dialog.ComboBox1->Text();
    shown = Shown();
    for (int column : dialog.cxGrid1->VisibleColumns())
      titles.push_back(dialog.cxGrid1->Columns()[static_cast<std::size_t>(column)].Caption);
    // Tick Eva with the mouse, Ana with the space bar, in that order.
    user.ClickCell(*dialog.cxGrid1, 2, 0);
    user.Focus(*dialog.cxGrid1);
    // The click left the cursor on row 2. Page Up takes it to row 0, so the space ticks Ana and
    // not Eva a second time.
    user.PressKey(ui::VkPageUp);
    user.TypeChar(' ');
    user.Click(*dialog.B_OK);
  });
  // The opening search has an empty text, hence '%%'. The active filter stands after the ordering
  // marker, but with no ORDER BY line between them the database reads one condition: WHERE ... AND
  // ATIVO = 1.
  EXPECT_EQ(lines, (Lines{"SELECT T.*  FROM (", sql, ") T ", "/* Clausula WHERE */",
                          "WHERE Upper(\"NOME\") LIKE '%%' ", "/* Clausula ORDER BY */",
                          " AND ATIVO = 1 "}));
  // SEL and ATIVO steer the dialog and are not offered as fields to search.
  EXPECT_EQ(items, (Keys{"CODIGO", "NOME"}));
  EXPECT_EQ(chosenField, "NOME");
  EXPECT_EQ(shown, (Keys{"Ana", "Caio", "Eva"}));
  EXPECT_EQ(titles, (Keys{"", "CODIGO", "NOME"}));
  ASSERT_TRUE(keys.has_value());
  EXPECT_EQ(*keys, (Keys{"1", "5"}));
  EXPECT_TRUE(Defaults(dialog.parametrosPesquisa));
  EXPECT_FALSE(dialog.cdsMain.Active());
}

TEST_F(PesquisaGlobal7ReportTest, OneRowAtTheFirstSearchIsReturnedAtOnceTicked) {
  // These rows replace the fixture's six. Code 7 is odd and so active, which makes it the only row
  // of the opening search.
  Rows({{7, "Gil"}});
  bool scripted = false;
  const TListaPesquisa keys = OpenMulti([&](ui::Form&) { scripted = true; });
  EXPECT_FALSE(scripted) << "the dialog closed right after showing";
  ASSERT_TRUE(keys.has_value());
  EXPECT_EQ(*keys, (Keys{"7"}));
}

TEST_F(PesquisaGlobal7ReportTest, OkWithNothingTickedIsAnEmptyListAndCancelIsNone) {
  // A list without keys and no list at all are different answers: OK gives the first, cancelling
  // the second. A caller has to test has_value before looking at the keys.
  const TListaPesquisa none = OpenMulti([&](ui::Form&) { user.Click(*dialog.B_OK); });
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());

  const struct {
    const char* Case;
    std::function<void()> Close;
  } cases[] = {
      {"Cancela", [&] { user.Click(*dialog.B_Cancela); }},
      {"Esc", [&] { user.PressKey(ui::VkEscape); }},
      {"close box", [&] { user.CloseWindow(dialog); }},
  };
  // Ana is ticked before each way out, so a missing list can only come from the cancelling and not
  // from an empty selection. The one dialog is reused for the three cases, which also shows that a
  // cancelled use does not spoil the next.
  for (const auto& c : cases) {
    const TListaPesquisa cancelled = OpenMulti([&](ui::Form&) {
      user.ClickCell(*dialog.cxGrid1, 0, 0);
      c.Close();
    });
    EXPECT_FALSE(cancelled.has_value()) << c.Case;
    EXPECT_TRUE(Defaults(dialog.parametrosPesquisa)) << c.Case;
  }
}

TEST_F(PesquisaGlobal7ReportTest, TheActiveAndInactiveBoxesFilterWithoutClosingTheDialog) {
  Keys inactive, all, afterNeither;
  std::vector<ui::Color> colours;
  // The dialog starts with active ticked and inactive not. Each click turns one box over and
  // searches again: both, then inactive only, then neither.
  const TListaPesquisa keys = OpenMulti([&](ui::Form&) {
    user.Click(*dialog.chkInativos);  // both: every row
    all = Shown();
    // Row 0 is left out because it is the selected row, which has its own colours, checked below.
    // Rows 1 to 3 are Bia, Caio and Duda, so inactive names are red and the active one black.
    for (int row = 1; row < 4; ++row)
      colours.push_back(dialog.cxGrid1->StyleOf(row, 2).FontColor);
    const ui::CellStyle selected = dialog.cxGrid1->StyleOf(0, 2);
    EXPECT_EQ(selected.FontColor, ui::clWhite);
    EXPECT_EQ(selected.Brush, ui::Rgb(10, 36, 106));
    user.Click(*dialog.chkAtivos);  // inactive only
    inactive = Shown();
    EXPECT_EQ(dialog.query.SQL().back(), " AND ATIVO = 0 ");
    user.Click(*dialog.chkInativos);  // neither: a message and no search
    afterNeither = Shown();
    // One row left by a search from a box: the dialog stays.
    user.Focus(*dialog.Word_Search);
    user.Type("bia");
    // The inactive box was turned off by the click before, so this one turns it on again and
    // searches for "bia" among inactive rows. One row at opening closes the dialog; one row found
    // from a box must not.
    user.Click(*dialog.chkInativos);
    EXPECT_TRUE(dialog.Showing());
    user.Click(*dialog.B_OK);
  });
  EXPECT_EQ(all, (Keys{"Ana", "Bia", "Caio", "Duda", "Eva"})) << "a null name is never listed";
  EXPECT_EQ(colours, (std::vector<ui::Color>{ui::clRed, ui::clBlack, ui::clRed}));
  EXPECT_EQ(inactive, (Keys{"Bia", "Duda"}));
  // With neither box ticked the grid keeps the rows of the last search.
  EXPECT_EQ(afterNeither, inactive);
  ASSERT_EQ(backend.MessageBoxes.Shown().size(), 1u);
  EXPECT_EQ(backend.MessageBoxes.Shown()[0].Text,
            "Informe uma das situações, \"Ativo\" ou \"Inativo\" !");
  EXPECT_EQ(backend.MessageBoxes.Shown()[0].Kind, ui::MessageKind::Information);
  ASSERT_TRUE(keys.has_value());
  EXPECT_EQ(*keys, (Keys{"2"})) << "the one row left, though not ticked";
}

TEST_F(PesquisaGlobal7ReportTest, SelectAllClearAndInvertTwiceKeepTicksAndCursor) {
  Keys afterAll, afterNone, afterTwice;
  int row = -1;
  const TListaPesquisa keys = OpenMulti([&](ui::Form&) {
    user.ClickCell(*dialog.cxGrid1, 2, 0);  // Eva ticked, cursor on it
    user.ClickCell(*dialog.cxGrid1, 1, 1);  // cursor on Caio
    // The ticks go from 0, 0, 1 to 1, 1, 0 and back. The cursor must still be on Caio, row 1,
    // although inverting has to touch all three rows.
    user.Click(*dialog.b_InverterSelecao);
    user.Click(*dialog.b_InverterSelecao);
    row = dialog.cxGrid1->Row();
    for (int r = 0; r < 3; ++r)
      afterTwice.push_back(dialog.cxGrid1->CellText(r, 0));
    user.Click(*dialog.b_SelecionarTodos);
    for (int r = 0; r < 3; ++r)
      afterAll.push_back(dialog.cxGrid1->CellText(r, 0));
    user.Click(*dialog.b_DesmarcarTodos);
    for (int r = 0; r < 3; ++r)
      afterNone.push_back(dialog.cxGrid1->CellText(r, 0));
    // Starting from no ticks, one inversion ticks the three listed rows. The inactive ones are not
    // listed and so do not come back.
    user.Click(*dialog.b_InverterSelecao);
    user.Click(*dialog.B_OK);
  });
  EXPECT_EQ(afterTwice, (Keys{"0", "0", "1"}));
  EXPECT_EQ(row, 1);
  EXPECT_EQ(afterAll, (Keys{"1", "1", "1"}));
  EXPECT_EQ(afterNone, (Keys{"0", "0", "0"}));
  ASSERT_TRUE(keys.has_value());
  EXPECT_EQ(*keys, (Keys{"1", "3", "5"}));
}

TEST_F(PesquisaGlobal7ReportTest, ADoubleClickConfirmsItsRowWithTheRowsAlreadyTicked) {
  const TListaPesquisa keys = OpenMulti([&](ui::Form&) {
    user.ClickCell(*dialog.cxGrid1, 0, 0);
    // Column 1 is not the tick column, so this double click confirms Eva without a tick of her
    // own; Ana comes along because she was ticked before.
    user.DoubleClickCell(*dialog.cxGrid1, 2, 1);
  });
  ASSERT_TRUE(keys.has_value());
  EXPECT_EQ(*keys, (Keys{"1", "5"}));
}

TEST_F(PesquisaGlobal7ReportTest, SingleChoiceHidesTheTicksAndReturnsTheFirstColumn) {
  bool selectionPanel = true, checkColumn = true;
  Keys titles;
  // Only the statement is set: the multiple-choice flag keeps its default of false. The statement
  // has neither SEL nor ATIVO.
  dialog.parametrosPesquisa.Sql = Sql();
  backend.AnswerNextModal([&](ui::Form&) {
    selectionPanel = dialog.pnlMultiplasSelecao->Visible();
    checkColumn = dialog.cxGrid1->Columns()[0].Visible;
    for (int column : dialog.cxGrid1->VisibleColumns())
      titles.push_back(dialog.cxGrid1->Columns()[static_cast<std::size_t>(column)].Caption);
    EXPECT_FALSE(dialog.pnlAtivo->Visible()) << "no ATIVO in the statement";
    // With no active filter the inactive names are listed too, so row 3 is Duda, code 4.
    user.ClickCell(*dialog.cxGrid1, 3, 1);
    user.Click(*dialog.B_OK);
  });
  const TListaPesquisa keys = dialog.Open();
  EXPECT_FALSE(selectionPanel);
  EXPECT_FALSE(checkColumn);
  EXPECT_EQ(titles, (Keys{"CODIGO", "NOME"}));
  ASSERT_TRUE(keys.has_value());
  EXPECT_EQ(*keys, (Keys{"4"}));

  // Nothing listed, OK: an empty list.
  dialog.parametrosPesquisa.Sql = Sql("NUMERO CODIGO, CARACTER NOME", " AND 1 = 0");
  // No row does not close the dialog or fail; it is shown and OK answers with an empty list, not
  // with none.
  backend.AnswerNextModal([&](ui::Form&) { user.Click(*dialog.B_OK); });
  const TListaPesquisa empty = dialog.Open();
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
}

TEST_F(PesquisaGlobal7ReportTest, AFailingOpenReturnsNoneSilentlyAndResetsTheParameters) {
  const struct {
    const char* Case;
    std::string Sql;
  } cases[] = {
      {"unknown table", "SELECT 0 SEL, X FROM KARVO.NAO_EXISTE"},
      {"more columns than the view has",
       Sql("0 SEL, NUMERO A, NUMERO B, NUMERO C, NUMERO D, NUMERO E, NUMERO F, NUMERO G, NUMERO "
           "H, NUMERO I, NUMERO J, NUMERO K")},
  };
  // The first statement fails in the database, the second opens but brings 12 columns, SEL and A
  // to K. No script is queued, because neither case may get as far as showing the dialog.
  for (const auto& c : cases) {
    dialog.parametrosPesquisa.Sql = c.Sql;
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    EXPECT_FALSE(dialog.Open().has_value()) << c.Case;
    EXPECT_TRUE(Defaults(dialog.parametrosPesquisa)) << c.Case;
  }
  EXPECT_TRUE(backend.MessageBoxes.Shown().empty());
  EXPECT_TRUE(backend.ModalForms().empty());
}

}  // namespace
}  // namespace r10::lookup::testing
