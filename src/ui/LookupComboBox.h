// A data-bound look-up combo box bound to no data field: it lists the list
// field of the rows of its list source and holds the chosen row's key field
// in `KeyValue`. Choosing a row in the drop-down list makes it the source's
// current row, then the close-up event runs; setting `KeyValue` in code only
// changes what the box shows (nothing, when no row has that key).
#pragma once

#include <string>

#include "ui/Component.h"
#include "ui/RowSource.h"

namespace r10::ui {

class LookupComboBox : public WinControl {
 public:
  LookupComboBox(Component& owner, std::string name, WinControl* parent);

  RowSource* ListSource() const { return source_; }
  void SetListSource(RowSource* source);
  const std::string& KeyField() const { return keyField_; }
  void SetKeyField(std::string field);
  const std::string& ListField() const { return listField_; }
  void SetListField(std::string field);
  const Variant& KeyValue() const { return keyValue_; }
  void SetKeyValue(Variant value);

  // The row whose key equals the key value, or -1.
  int KeyRow() const;
  // The list field of that row, or empty.
  std::string Text() const;
  // The list field of every row, in order: the drop-down list.
  std::vector<std::string> ListItems() const;
  // The adapter's signal that the rows changed.
  void DataChanged();

  bool DroppedDown() const { return droppedDown_; }
  // The user opens the list, picks `row` (or -1 to close it without a pick).
  void UserChoose(int row);

  NotifyEvent OnCloseUp;

 protected:
  void HandleKeyDown(VirtualKey key, ShiftState shift) override;

 private:
  int Field(const std::string& name) const;

  RowSource* source_ = nullptr;
  std::string keyField_;
  std::string listField_;
  Variant keyValue_;
  bool droppedDown_ = false;
};

}  // namespace r10::ui
