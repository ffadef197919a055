/*
 * Shows a `RowSource` as a grid, reading and writing cells through it and keeping no copy of the
 * rows. Two column numberings are in use: an index into `columns_`, taken by the cell methods, and
 * `selectedIndex_`, a position among the visible columns. `VisibleColumns` maps between them. The
 * current row lives in the source, so `Row` and `SetRow` pass through to it. Clicks and keys go
 * through the same clamping setters, and both ways of ticking a check-box cell meet in `Toggle`.
 */
#include "ui/DBGrid.h"

#include <algorithm>
#include <stdexcept>

namespace r10::ui {

DBGrid::DBGrid(Component& owner, std::string name, WinControl* parent)
    : WinControl(owner, std::move(name), parent) {
  SetTabStop(true);
  SetColor(clWindow);
}

// The grid keeps a plain pointer and does not own the source, which must stay alive until it is
// replaced or set to null.
void DBGrid::SetSource(RowSource* source) {
  source_ = source;
  DataChanged();
}

// Columns made from fields are rebuilt from scratch, so edits to them through `Column` are lost
// here; with a null source none remain. Columns given by `SetColumns` are left alone.
void DBGrid::DataChanged() {
  if (fieldColumns_) {
    columns_.clear();
    const int count = source_ != nullptr ? source_->FieldCount() : 0;
    for (int i = 0; i < count; ++i) {
      GridColumn column;
      column.FieldName = source_->FieldName(i);
      column.Caption = column.FieldName;
      columns_.push_back(column);
    }
  }
  // The inner `max` keeps the upper bound from falling to -1 when no column is visible, since
  // `clamp` needs low <= high. The index is then 0 although nothing is there to select.
  selectedIndex_ = std::clamp(selectedIndex_, 0, std::max(FieldCount() - 1, 0));
  Changed(Property::Items);
}

void DBGrid::SetColumns(std::vector<GridColumn> columns) {
  columns_ = std::move(columns);
  // Must be cleared before `DataChanged`, which would otherwise replace the columns just set.
  // Nothing in this class sets it back.
  fieldColumns_ = false;
  DataChanged();
}

// The reference lasts only until the columns are next replaced or rebuilt, so don't keep it across
// `SetColumns` or `DataChanged`.
GridColumn& DBGrid::Column(int index) {
  if (index < 0 || index >= static_cast<int>(columns_.size())) {
    throw std::out_of_range("DBGrid::Column: no column " + std::to_string(index));
  }
  Changed(Property::Items);
  return columns_[static_cast<std::size_t>(index)];
}

// With columns 0, 1 and 2 and column 1 hidden the result is {0, 2}, so selected position 1 means
// column 2.
std::vector<int> DBGrid::VisibleColumns() const {
  std::vector<int> visible;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (columns_[i].Visible) visible.push_back(static_cast<int>(i));
  }
  return visible;
}

int DBGrid::FieldCount() const {
  return static_cast<int>(VisibleColumns().size());
}

void DBGrid::SetSelectedIndex(int index) {
  index = std::clamp(index, 0, std::max(FieldCount() - 1, 0));
  if (index == selectedIndex_) return;
  selectedIndex_ = index;
  Changed(Property::Value);
}

int DBGrid::Row() const {
  return source_ != nullptr ? source_->CurrentRow() : -1;
}

void DBGrid::SetRow(int row) {
  // An empty source must leave here, or the clamp below would get an upper bound of -1.
  if (source_ == nullptr || source_->RecordCount() == 0) return;
  source_->SetCurrentRow(std::clamp(row, 0, source_->RecordCount() - 1));
  Changed(Property::Value);
}

void DBGrid::SetStretchColumns(bool stretch) {
  stretch_ = stretch;
  Changed(Property::Items);
}

void DBGrid::SetTitleFont(Font font) {
  titleFont_ = std::move(font);
  Changed(Property::Appearance);
}

void DBGrid::SetBestFit(bool bestFit) {
  bestFit_ = bestFit;
  Changed(Property::Items);
}

// A result of 0 or more also proves that the source is set and the column in range, so callers use
// both without testing again.
int DBGrid::FieldOf(int column) const {
  if (source_ == nullptr || column < 0 || column >= static_cast<int>(columns_.size())) return -1;
  return source_->FieldIndex(columns_[static_cast<std::size_t>(column)].FieldName);
}

std::string DBGrid::CellText(int row, int column) const {
  const int field = FieldOf(column);
  if (field < 0) return {};
  if (columns_[static_cast<std::size_t>(column)].CheckBox) {
    // A stored number 1 or string "1" counts as ticked; any other value, including an empty one,
    // reads as "0".
    const Variant value = source_->Value(row, field);
    const bool ticked =
        (std::holds_alternative<double>(value) && std::get<double>(value) == 1) ||
        (std::holds_alternative<std::string>(value) && std::get<std::string>(value) == "1");
    return ticked ? "1" : "0";
  }
  return source_->DisplayText(row, field);
}

// Starts from the grid's own colours, which the event may overwrite. The selected flag is true for
// the whole current row, not just one cell.
CellStyle DBGrid::StyleOf(int row, int column) {
  CellStyle style;
  style.Brush = GetColor();
  style.FontColor = GetFont().Colour;
  if (OnDrawCell) OnDrawCell(*this, row, column, row == Row(), style);
  return style;
}

void DBGrid::Toggle(int row, int column) {
  const int field = FieldOf(column);
  if (field < 0 || readOnly_ || columns_[static_cast<std::size_t>(column)].ReadOnly) return;
  // Writes a number even if the field held a string; `CellText` accepts both forms.
  source_->SetValue(row, field, CellText(row, column) == "1" ? 0.0 : 1.0);
  Changed(Property::Items);
}

void DBGrid::UserClickCell(int row, int column) {
  if (!VisibleInForm() || !EnabledInForm()) return;
  if (CanFocus() && !Focused()) SetFocus();
  // A title click moves neither row nor selection and runs no click handler.
  if (row < 0) {
    if (OnTitleClick) OnTitleClick(*this, column);
    return;
  }
  SetRow(row);
  const std::vector<int> visible = VisibleColumns();
  const auto at = std::find(visible.begin(), visible.end(), column);
  if (at != visible.end()) SetSelectedIndex(static_cast<int>(at - visible.begin()));
  if (column >= 0 && column < static_cast<int>(columns_.size()) &&
      columns_[static_cast<std::size_t>(column)].CheckBox) {
    Toggle(row, column);
  }
  // The handler runs after the row, selection and tick have changed, so it sees the result of the
  // click.
  Click();
}

// The click part runs first, so a check-box cell is toggled by this call too. Visibility is tested
// again because the click handler may have hidden or disabled the grid.
void DBGrid::UserDoubleClickCell(int row, int column) {
  UserClickCell(row, column);
  if (row >= 0 && VisibleInForm() && EnabledInForm()) DblClick();
}

// Moves past an edge rely on the setters' clamping: Right on the last column stays there. Page Up
// and Page Down jump to the first and last row.
void DBGrid::HandleKeyDown(VirtualKey key, ShiftState shift) {
  switch (key) {
    case VkRight:
      return SetSelectedIndex(selectedIndex_ + 1);
    case VkLeft:
      return SetSelectedIndex(selectedIndex_ - 1);
    case VkTab:
      return SetSelectedIndex(selectedIndex_ + ((shift & ssShift) != 0 ? -1 : 1));
    case VkDown:
      return SetRow(Row() + 1);
    case VkUp:
      return SetRow(Row() - 1);
    case VkPageUp:
      return SetRow(0);
    case VkPageDown:
      return SetRow(source_ != nullptr ? source_->RecordCount() - 1 : 0);
    default:
      return;
  }
}

void DBGrid::HandleChar(Char key) {
  if (key != ' ' || Row() < 0) return;
  const std::vector<int> visible = VisibleColumns();
  // Needed when no column is visible, as the index then rests at 0 with an empty list.
  if (selectedIndex_ >= static_cast<int>(visible.size())) return;
  const int column = visible[static_cast<std::size_t>(selectedIndex_)];
  if (columns_[static_cast<std::size_t>(column)].CheckBox) Toggle(Row(), column);
}

}  // namespace r10::ui
