// The single-choice dialog driven as a user drives it, on the headless
// backend: the statement it builds, searching, ordering and what it returns.
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "LookupFixture.h"
#include "lookup/PesquisaGlobal7.h"
#include "platform/Error.h"

namespace r10::lookup::testing {
namespace {

using Lines = std::vector<std::string>;

// Five rows chosen for the searches below: "ana" finds two names, "bru" and "brien" one each, and
// row 5 has an empty name that no LIKE condition matches.
class PesquisaGlobal7Test : public LookupFixture {
 protected:
  PesquisaGlobal7Test() {
    Rows({{1, "Ana"}, {2, "Mariana"}, {3, "Bruno"}, {4, "O'Brien"}, {5, ""}});
  }

  // The names the grid shows, in row order.
  std::vector<std::string> Shown(int column = 1) {
    std::vector<std::string> names;
    for (int row = 0; row < dialog.DataSource1.RecordCount(); ++row)
      names.push_back(dialog.DBGrid1->CellText(row, column));
    return names;
  }

  // Created before the rows are written, over a connection that is already open; the statement is
  // read only at Open.
  TF_PesquisaGlobal7& dialog = app.CreateForm<TF_PesquisaGlobal7>(Connection());
};

TEST_F(PesquisaGlobal7Test, SearchingAndOrderingRewriteOnlyTheirLinesAndOneRowConfirms) {
  const std::string sql = Sql();
  Lines afterOpen, afterSearch, afterTitle;
  int rowAfterSearch = -1;
  std::vector<std::string> shownAfterSearch, shownAfterTitle;
  backend.AnswerNextModal([&](ui::Form&) {
    afterOpen = dialog.query.SQL();
    EXPECT_EQ(dialog.ComboBox1->Text(), "NOME");
    EXPECT_EQ(dialog.ComboBox2->Text(), "Contendo");
    EXPECT_EQ(app.ActiveForm()->ActiveControl(), dialog.Word_Search);
    user.Type("ana");
    user.PressKey(ui::VkReturn);  // two rows: the cursor on the first, the dialog stays
    afterSearch = dialog.query.SQL();
    rowAfterSearch = dialog.DBGrid1->Row();
    shownAfterSearch = Shown();
    EXPECT_EQ(app.ActiveForm()->ActiveControl(), dialog.Word_Search);
    // Row -1 is the title row, so this clicks the title of column 0.
    user.ClickCell(*dialog.DBGrid1, -1, 0);  // order by CODIGO, keep the search
    afterTitle = dialog.query.SQL();
    shownAfterTitle = Shown();
    user.Focus(*dialog.Word_Search);
    // The three backspaces clear "ana" before the new text is typed.
    user.Type("\b\b\bbru");
    user.PressKey(ui::VkReturn);  // one row: confirmed at once
  });
  // The field and operator numbers count from 1. Here the result comes from field 1, CODIGO, the
  // search starts on field 2, NOME, and operator 3 is "Contendo". The last argument is the column
  // to order by; the blanks around it are dropped before it is quoted.
  const db::Variant chosen = dialog.Open(sql, 1, 2, 3, pgWordSearch, "  NOME ");

  // Nothing stands between the two markers yet: unlike the multi-choice dialog, this one opens
  // without a condition. The search then adds its line there, and the title click changes only the
  // line after the ordering marker.
  EXPECT_EQ(afterOpen, (Lines{"SELECT * FROM (", sql, ")", "/* Clausula WHERE */",
                              "/* Clausula ORDER BY */", "ORDER BY \"NOME\""}));
  EXPECT_EQ(afterSearch, (Lines{"SELECT * FROM (", sql, ")", "/* Clausula WHERE */",
                                "WHERE Upper(\"NOME\") LIKE '%ANA%' ", "/* Clausula ORDER BY */",
                                "ORDER BY \"NOME\""}));
  EXPECT_EQ(rowAfterSearch, 0);
  EXPECT_EQ(shownAfterSearch, (std::vector<std::string>{"Ana", "Mariana"}));
  EXPECT_EQ(afterTitle, (Lines{"SELECT * FROM (", sql, ")", "/* Clausula WHERE */",
                               "WHERE Upper(\"NOME\") LIKE '%ANA%' ", "/* Clausula ORDER BY */",
                               "ORDER BY \"CODIGO\""}));
  EXPECT_EQ(shownAfterTitle, (std::vector<std::string>{"Ana", "Mariana"}));
  ASSERT_FALSE(chosen.IsNull());
  EXPECT_EQ(chosen.AsInteger(), 3);
  EXPECT_FALSE(dialog.cdsMain.Active()) << "the rows are kept only while the dialog is shown";
  EXPECT_EQ(backend.Cursors.History().back(), ui::Cursor::Default);
}

TEST_F(PesquisaGlobal7Test, TheGridRowTheUserConfirmsIsReturnedFromTheResultColumn) {
  backend.AnswerNextModal([&](ui::Form&) {
    // Return means different things by focus: in the search box it searches, in the grid it
    // confirms the row. The focus therefore has to move first.
    user.Focus(*dialog.DBGrid1);
    user.PressKey(ui::VkDown);
    user.PressKey(ui::VkDown);
    user.PressKey(ui::VkReturn);  // OK1
  });
  // No ordering is asked for, so the rows keep the NUMERO order of the inner statement. Two steps
  // down from Ana reach Bruno, and result field 2 returns the name instead of the code.
  const db::Variant chosen = dialog.Open(Sql(), 2, 1, 3, pgWordSearch, "");
  EXPECT_EQ(chosen.AsString(), "Bruno");

  backend.AnswerNextModal([&](ui::Form&) { user.DoubleClickCell(*dialog.DBGrid1, 1, 0); });
  EXPECT_EQ(dialog.Open(Sql(), 1, 1, 3, pgWordSearch, "").AsInteger(), 2);
}

TEST_F(PesquisaGlobal7Test, CancelEscAndTheCloseBoxReturnNull) {
  const struct {
    const char* Case;
    std::function<void()> Close;
  } cases[] = {
      {"Cancela", [&] { user.Click(*dialog.B_Cancela); }},
      {"Esc", [&] { user.PressKey(ui::VkEscape); }},
      {"close box", [&] { user.CloseWindow(dialog); }},
      {"Cancela menu item", [&] { user.Choose(*dialog.Cancela1); }},
  };
  // The same dialog is opened again for each way out, so each one must leave it closed and ready
  // for another Open.
  for (const auto& c : cases) {
    backend.AnswerNextModal([&](ui::Form&) { c.Close(); });
    EXPECT_TRUE(dialog.Open(Sql(), 1, 2, 3, pgWordSearch, "").IsNull()) << c.Case;
    EXPECT_FALSE(dialog.Showing()) << c.Case;
  }
}

TEST_F(PesquisaGlobal7Test, RowIdIsHiddenFromGridAndFieldListAndCountedByDefaultField) {
  const std::string sql = Sql("NUMERO \"RowId\", NUMERO CODIGO, CARACTER NOME");
  std::vector<std::string> items, visible, visibleAfterSearch;
  std::string chosenField;
  backend.AnswerNextModal([&](ui::Form&) {
    items = dialog.ComboBox1->Items();
    chosenField = dialog.ComboBox1->Text();
    for (int column : dialog.DBGrid1->VisibleColumns())
      visible.push_back(dialog.DBGrid1->Columns()[static_cast<std::size_t>(column)].FieldName);
    // The text goes to the search box without a Focus call, since the box has the focus when the
    // dialog opens. The columns are read again after the search because it reloads the rows, and
    // RowId must not reappear.
    user.Type("a");
    user.PressKey(ui::VkF3);
    for (int column : dialog.DBGrid1->VisibleColumns())
      visibleAfterSearch.push_back(
          dialog.DBGrid1->Columns()[static_cast<std::size_t>(column)].FieldName);
  });
  // Default field 3 counts RowId as 1, CODIGO as 2 and NOME as 3. Counted in the visible list,
  // which has two items, 3 would choose nothing.
  dialog.Open(sql, 1, 3, 3, pgWordSearch, "");
  EXPECT_EQ(items, (std::vector<std::string>{"CODIGO", "NOME"}));
  EXPECT_EQ(chosenField, "NOME") << "item 3 counted with RowId, which then left the list";
  EXPECT_EQ(visible, (std::vector<std::string>{"CODIGO", "NOME"}));
  EXPECT_EQ(visibleAfterSearch, (std::vector<std::string>{"CODIGO", "NOME"}));
}

TEST_F(PesquisaGlobal7Test, GridOnlyStyleHidesTheSearchAndIgnoresF3) {
  Lines before, after;
  // The flags start as true, the opposite of what is expected, so the checks fail if the script
  // does not run.
  bool panelVisible = true, localizaVisible = true, searchEnabled = true;
  ui::WinControl* focused = nullptr;
  backend.AnswerNextModal([&](ui::Form&) {
    panelVisible = dialog.Panel1->Visible();
    localizaVisible = dialog.B_Localiza->Visible();
    searchEnabled = dialog.Pesquisar1->Enabled();
    focused = app.ActiveForm()->ActiveControl();
    before = dialog.query.SQL();
    user.PressKey(ui::VkF3);
    after = dialog.query.SQL();
    // The grid already has the focus, so one step down from Ana reaches Mariana, code 2.
    user.PressKey(ui::VkDown);
    user.PressKey(ui::VkReturn);
  });
  const db::Variant chosen = dialog.Open(Sql(), 1, 2, 3, pgSingle, "");
  EXPECT_FALSE(panelVisible);
  EXPECT_FALSE(localizaVisible);
  EXPECT_FALSE(searchEnabled);
  EXPECT_EQ(focused, dialog.DBGrid1);
  EXPECT_EQ(dialog.Tag(), 0);
  EXPECT_EQ(before, after);
  EXPECT_EQ(chosen.AsInteger(), 2);

  // The next word-search use shows the panel again.
  backend.AnswerNextModal([&](ui::Form&) { panelVisible = dialog.Panel1->Visible(); });
  // The dialog is reused, so what the grid-only style hid has to be shown again. Tag tells the
  // styles apart: 0 for grid only, 1 for word search.
  dialog.Open(Sql(), 1, 2, 3, pgWordSearch, "");
  EXPECT_TRUE(panelVisible);
  EXPECT_EQ(dialog.Tag(), 1);
}

TEST_F(PesquisaGlobal7Test, AnEmptyContendoSearchListsEveryRowWithAValue) {
  std::vector<std::string> shown;
  backend.AnswerNextModal([&](ui::Form&) {
    EXPECT_FALSE(dialog.B_Localiza->Enabled());
    user.PressKey(ui::VkReturn);  // performed even with the button disabled
    shown = Shown();
  });
  // The condition becomes LIKE '%%', which a null does not match. The empty name of row 5 is null
  // to the database, so four of the five rows are left.
  dialog.Open(Sql(), 1, 2, 3, pgWordSearch, "");
  EXPECT_EQ(shown, (std::vector<std::string>{"Ana", "Mariana", "Bruno", "O'Brien"}));
}

TEST_F(PesquisaGlobal7Test, TheSearchTextAndLetterCaseCarryOverToTheNextUse) {
  backend.AnswerNextModal([&](ui::Form&) {
    user.Click(*dialog.RadioIdentico);
    user.Focus(*dialog.Word_Search);
    user.Type("Bru");
    user.Click(*dialog.B_Cancela);
  });
  // This use is cancelled, yet its text and letter case are kept for the next one. There, F3 alone
  // finds Bruno as the only row and confirms it.
  dialog.Open(Sql(), 1, 2, 3, pgWordSearch, "");
  Lines lines;
  backend.AnswerNextModal([&](ui::Form&) {
    EXPECT_EQ(dialog.Word_Search->SelText(), "Bru") << "kept and selected";
    user.PressKey(ui::VkF3);
  });
  EXPECT_EQ(dialog.Open(Sql(), 1, 2, 3, pgWordSearch, "").AsInteger(), 3);
  EXPECT_EQ(dialog.query.SQL()[4], "WHERE \"NOME\" LIKE '%Bru%' ");
}

TEST_F(PesquisaGlobal7Test, AFailedSearchShowsTheDatabaseErrorAndTheDialogStaysUsable) {
  std::vector<std::string> shown;
  bool stillShowing = false;
  backend.AnswerNextModal([&](ui::Form&) {
    user.Type("x");
    user.PressKey(ui::VkF3);  // no field chosen: an empty identifier
    stillShowing = dialog.Showing();
    // The list index counts from 0, so 1 is NOME. The backspace then removes the "x" of the failed
    // search, and "brien" finds only O'Brien, code 4.
    user.Choose(*dialog.ComboBox1, 1);
    user.Focus(*dialog.Word_Search);
    user.Type("\bbrien");
    user.PressKey(ui::VkF3);
  });
  // Default field 9 is beyond the two fields, so none is chosen and the first search names an
  // empty column. That failure ends in one error box inside the dialog; it must not leave Open as
  // an exception.
  const db::Variant chosen = dialog.Open(Sql(), 1, 9, 3, pgWordSearch, "");
  ASSERT_EQ(ErrorBoxes().size(), 1u);
  EXPECT_TRUE(stillShowing);
  EXPECT_EQ(backend.Cursors.History().back(), ui::Cursor::Default);
  EXPECT_EQ(chosen.AsInteger(), 4);
}

TEST_F(PesquisaGlobal7Test, AStatementTheDatabaseRejectsFailsOpenAndShowsNothing) {
  // Here the failure comes before the dialog is shown, so it goes to the caller as an exception.
  // The multi-choice dialog answers the same situation with no list and no exception.
  EXPECT_THROW(dialog.Open("SELECT NADA FROM KARVO.NAO_EXISTE", 1, 1, 3, pgWordSearch, ""), Error);
  EXPECT_TRUE(backend.ModalForms().empty());
  EXPECT_FALSE(dialog.cdsMain.Active());
}

}  // namespace
}  // namespace r10::lookup::testing
