// The data grid: columns bound to fields of a `RowSource`, the focused row
// (the source's current row) and the selected column. Without columns of its
// own it shows every field, titled by the field's name; a column set by the
// form shows its caption as it is (an empty caption is an empty title). A check-box column
// shows and stores "1" when ticked and "0" when not; the user ticks it with a
// click or the space bar. Before a cell is drawn the cell-drawing event may
// set its font and brush colours.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/Component.h"
#include "ui/RowSource.h"

namespace r10::ui {

struct GridColumn {
  std::string FieldName;
  std::string Caption;
  int Width = 64;
  int MinWidth = 0;
  bool Visible = true;
  bool ReadOnly = false;
  bool CheckBox = false;
  Alignment HeaderAlignment = Alignment::LeftJustify;
};

struct CellStyle {
  Color FontColor = clWindowText;
  Color Brush = clWindow;
};

class DBGrid;
using CellDrawEvent =
    std::function<void(DBGrid& sender, int row, int column, bool selected, CellStyle& style)>;
using ColumnEvent = std::function<void(DBGrid& sender, int column)>;

class DBGrid : public WinControl {
 public:
  DBGrid(Component& owner, std::string name, WinControl* parent);

  RowSource* Source() const { return source_; }
  void SetSource(RowSource* source);
  // The adapter's signal that rows or fields changed.
  void DataChanged();

  // Unless columns were set, there is one per field of the source, made
  // again whenever the data change.
  const std::vector<GridColumn>& Columns() const { return columns_; }
  void SetColumns(std::vector<GridColumn> columns);
  GridColumn& Column(int index);
  // Indexes of the visible columns, in order.
  std::vector<int> VisibleColumns() const;
  // The fields shown: the visible columns.
  int FieldCount() const;
  // The selected column among the visible ones; kept within them.
  int SelectedIndex() const { return selectedIndex_; }
  void SetSelectedIndex(int index);
  // The focused row: the source's current row.
  int Row() const;
  void SetRow(int row);

  // Columns are sized to their content by the backend (best fit) instead of
  // being stretched to the grid's width.
  bool BestFit() const { return bestFit_; }
  void SetBestFit(bool bestFit);
  // Without best fit: the columns share the grid's width in proportion to
  // their own widths (none narrower than its minimum).
  bool StretchColumns() const { return stretch_; }
  void SetStretchColumns(bool stretch);
  // The font of the column titles.
  const Font& TitleFont() const { return titleFont_; }
  void SetTitleFont(Font font);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  bool TabsBetweenColumns() const { return tabs_; }
  void SetTabsBetweenColumns(bool tabs) { tabs_ = tabs; }
  bool WantsTab() const override { return tabs_; }

  // The text of a cell of a column (a check-box column: "1" or "0").
  std::string CellText(int row, int column) const;
  // The colours of a cell, after the cell-drawing event.
  CellStyle StyleOf(int row, int column);

  // The user clicks a cell (row -1: the column's title).
  void UserClickCell(int row, int column);
  void UserDoubleClickCell(int row, int column);

  CellDrawEvent OnDrawCell;
  ColumnEvent OnTitleClick;

 protected:
  void HandleKeyDown(VirtualKey key, ShiftState shift) override;
  void HandleChar(Char key) override;

 private:
  int FieldOf(int column) const;
  void Toggle(int row, int column);

  RowSource* source_ = nullptr;
  std::vector<GridColumn> columns_;
  bool fieldColumns_ = true;  // the columns are made from the fields
  int selectedIndex_ = 0;
  bool bestFit_ = false;
  bool stretch_ = false;
  Font titleFont_;
  bool readOnly_ = false;
  bool tabs_ = false;
};

}  // namespace r10::ui
