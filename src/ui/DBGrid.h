// The data grid's core: the columns it shows and the selected one. Rows and
// cells come from a `GridSource`, the small view of a data set the grid needs,
// so the toolkit does not depend on the data-access layer.
#pragma once

#include <string>

#include "ui/Component.h"

namespace r10::ui {

class GridSource {
 public:
  virtual ~GridSource() = default;
  virtual int FieldCount() const = 0;
  virtual std::string FieldName(int index) const = 0;
};

class DBGrid : public WinControl {
 public:
  DBGrid(Component& owner, std::string name, WinControl* parent);

  GridSource* Source() const { return source_; }
  void SetSource(GridSource* source);
  // The fields the grid shows (0 without a source).
  int FieldCount() const;
  // The selected column; kept within the fields.
  int SelectedIndex() const { return selectedIndex_; }
  void SetSelectedIndex(int index);
  // With "tabs" on, Tab moves between columns instead of leaving the grid.
  bool TabsBetweenColumns() const { return tabs_; }
  void SetTabsBetweenColumns(bool tabs) { tabs_ = tabs; }
  bool WantsTab() const override { return tabs_; }

 protected:
  void HandleKeyDown(VirtualKey key, ShiftState shift) override;

 private:
  GridSource* source_ = nullptr;
  int selectedIndex_ = 0;
  bool tabs_ = false;
};

}  // namespace r10::ui
