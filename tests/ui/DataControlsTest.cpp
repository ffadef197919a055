/*
 * Checks the data-bound controls against in-memory rows: a grid that shows and ticks fields, and a
 * combo box that stores the key of a row while showing its text. The tests look at both sides, the
 * control's own state and the source's values, current row and count of writes. User actions move
 * the source's current row, while setting a key in code does not.
 */
#include <gtest/gtest.h>

#include "FakeRows.h"
#include "UiFixture.h"
#include "ui/DBGrid.h"
#include "ui/LookupComboBox.h"

namespace r10::ui::testing {
namespace {

class DataForm : public Form {
 public:
  DataForm(Application& app) : Form(app, "DataForm") {
    Grid = &Make<DBGrid>("Grid", this);
    Line = &Make<LookupComboBox>("Line", this);
  }
  DBGrid* Grid;
  LookupComboBox* Line;
};

class DataControlsTest : public UiFixture {
 protected:
  void SetUp() override { form.Show(); }
  FakeRows rows{{"SEL", "ROWID", "CODIGO", "ATIVO"},
                {{0.0, std::string("r1"), std::string("A"), 1.0},
                 {1.0, std::string("r2"), std::string("B"), 0.0},
                 {0.0, std::string("r3"), std::string("C"), 1.0}}};
  DataForm& form = app.CreateForm<DataForm>();
};

TEST_F(DataControlsTest, GridWithoutColumnsShowsEveryFieldAndRemakesThemOnNewData) {
  DBGrid& grid = *form.Grid;
  // No columns were set, so the grid makes one for each field of the source.
  grid.SetSource(&rows);
  ASSERT_EQ(grid.Columns().size(), 4u);
  EXPECT_EQ(grid.Columns()[2].Caption, "CODIGO");
  grid.Column(1).Visible = false;  // what a dialog does with ROWID after opening
  EXPECT_EQ(grid.FieldCount(), 3);
  EXPECT_EQ(grid.VisibleColumns(), (std::vector<int>{0, 2, 3}));
  // Remaking the columns drops changes made to the old ones, so the hidden column is visible
  // again.
  grid.DataChanged();
  EXPECT_EQ(grid.FieldCount(), 4) << "reopened: the columns are made again";
  EXPECT_EQ(grid.CellText(1, 2), "B");
}

TEST_F(DataControlsTest, GridClicksSelectRowAndColumnAndTickCheckBoxes) {
  DBGrid& grid = *form.Grid;
  grid.SetSource(&rows);
  GridColumn check, code, active;
  check.FieldName = "SEL";
  check.CheckBox = true;
  code.FieldName = "CODIGO";
  code.Caption = "Código";
  code.ReadOnly = true;
  active.FieldName = "ATIVO";
  active.Visible = false;
  // From here column numbers follow this list, not the fields: 0 is SEL, 1 is CODIGO and 2 is the
  // hidden ATIVO.
  grid.SetColumns({check, code, active});
  std::vector<int> titles;
  grid.OnTitleClick = [&](DBGrid&, int column) { titles.push_back(column); };
  grid.OnDblClick = Logs("dblclick");

  user.Focus(grid);
  user.ClickCell(grid, 2, 1);
  EXPECT_EQ(grid.Row(), 2);
  EXPECT_EQ(grid.SelectedIndex(), 1);
  EXPECT_EQ(rows.writes, 0) << "a plain column is not edited";
  // SEL of row 2 starts at 0, so the click makes it 1 and the space bar below puts it back to 0,
  // in the source as well.
  user.ClickCell(grid, 2, 0);
  EXPECT_EQ(grid.CellText(2, 0), "1");
  user.TypeChar(' ');
  EXPECT_EQ(grid.CellText(2, 0), "0") << "the space bar ticks the selected check column";
  EXPECT_EQ(std::get<double>(rows.rows[2][0]), 0.0);
  // Row -1 is the title row; clicking it reports the column.
  user.ClickCell(grid, -1, 1);
  EXPECT_EQ(titles, (std::vector<int>{1}));
  user.DoubleClickCell(grid, 0, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"dblclick Grid"}));
  EXPECT_EQ(grid.Row(), 0);
  // From row 0, two presses reach row 2, the last, and the third leaves it there.
  user.PressKey(VkDown);
  user.PressKey(VkDown);
  user.PressKey(VkDown);
  EXPECT_EQ(grid.Row(), 2);
  grid.SetReadOnly(true);
  // SEL of row 1 has been 1 since the start, so an unchanged "1" shows that the click was ignored.
  user.ClickCell(grid, 1, 0);
  EXPECT_EQ(grid.CellText(1, 0), "1") << "a read-only grid ticks nothing";
}

TEST_F(DataControlsTest, CellDrawingEventSetsTheColours) {
  DBGrid& grid = *form.Grid;
  grid.SetSource(&rows);
  grid.OnDrawCell = [](DBGrid& g, int row, int, bool selected, CellStyle& style) {
    if (selected) {
      style.FontColor = clWhite;
      // The selected row takes this branch first, so its ATIVO value does not affect its colours.
      style.Brush = Rgb(10, 36, 106);
    } else if (g.CellText(row, 3) != "1") {
      style.FontColor = Rgb(255, 0, 0);
    }
  };
  // The source's current row is the selected one. Row 1 has ATIVO 0 and turns red; row 2 has 1, so
  // the handler leaves the default colours.
  rows.current = 0;
  EXPECT_EQ(grid.StyleOf(0, 2).Brush, Rgb(10, 36, 106));
  EXPECT_EQ(grid.StyleOf(1, 2).FontColor, clRed);
  EXPECT_EQ(grid.StyleOf(2, 2).FontColor, clWindowText);
  EXPECT_EQ(grid.StyleOf(2, 2).Brush, clWindow);
}

TEST_F(DataControlsTest, LookupComboHoldsTheKeyOfTheChosenRow) {
  FakeRows lines{{"ID_LINHA_PRODUCAO", "DESCRICAO"},
                 {{10.0, std::string("Abate")}, {20.0, std::string("Desossa")}}};
  LookupComboBox& combo = *form.Line;
  combo.SetListSource(&lines);
  combo.SetKeyField("ID_LINHA_PRODUCAO");
  combo.SetListField("DESCRICAO");
  combo.OnCloseUp = Logs("closeup");
  EXPECT_EQ(combo.Text(), "");
  EXPECT_EQ(combo.ListItems(), (std::vector<std::string>{"Abate", "Desossa"}));

  combo.SetKeyValue(20.0);
  EXPECT_EQ(combo.Text(), "Desossa");
  EXPECT_EQ(lines.current, 0) << "a key set in code moves no row";
  // A key that no row has is accepted, and the text goes empty.
  combo.SetKeyValue(0.0);
  EXPECT_EQ(combo.Text(), "") << "no row has the key";

  user.Choose(combo, 1);
  EXPECT_EQ(combo.KeyValue(), Variant(20.0));
  EXPECT_EQ(lines.current, 1);
  // Index -1 closes the list without a pick: the key stays, but the close-up handler still runs,
  // hence two entries in the log.
  user.Choose(combo, -1);
  EXPECT_EQ(combo.KeyValue(), Variant(20.0)) << "closed without a pick";
  EXPECT_EQ(log, (std::vector<std::string>{"closeup Line", "closeup Line"}));

  // The arrow acts on the closed list, yet like a pick it moves the source's row, here from 1 to
  // 0.
  user.PressKey(VkUp);
  EXPECT_EQ(combo.Text(), "Abate");
  EXPECT_EQ(lines.current, 0);
  EXPECT_EQ(log.size(), 2u) << "arrows run no close-up";
}

}  // namespace
}  // namespace r10::ui::testing
