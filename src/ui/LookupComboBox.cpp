#include "ui/LookupComboBox.h"

#include <vector>

namespace r10::ui {

LookupComboBox::LookupComboBox(Component& owner, std::string name, WinControl* parent)
    : WinControl(owner, std::move(name), parent) {
  SetTabStop(true);
  SetColor(clWindow);
}

void LookupComboBox::SetListSource(RowSource* source) {
  source_ = source;
  DataChanged();
}

void LookupComboBox::SetKeyField(std::string field) {
  keyField_ = std::move(field);
  DataChanged();
}

void LookupComboBox::SetListField(std::string field) {
  listField_ = std::move(field);
  DataChanged();
}

void LookupComboBox::SetKeyValue(Variant value) {
  keyValue_ = std::move(value);
  Changed(Property::Value);
}

void LookupComboBox::DataChanged() {
  Changed(Property::Items);
}

int LookupComboBox::Field(const std::string& name) const {
  return source_ != nullptr ? source_->FieldIndex(name) : -1;
}

int LookupComboBox::KeyRow() const {
  const int key = Field(keyField_);
  if (key < 0 || std::holds_alternative<std::monostate>(keyValue_)) return -1;
  for (int row = 0; row < source_->RecordCount(); ++row) {
    if (source_->Value(row, key) == keyValue_) return row;
  }
  return -1;
}

std::string LookupComboBox::Text() const {
  const int row = KeyRow();
  const int list = Field(listField_);
  return row >= 0 && list >= 0 ? source_->DisplayText(row, list) : std::string();
}

std::vector<std::string> LookupComboBox::ListItems() const {
  std::vector<std::string> items;
  const int list = Field(listField_);
  if (list < 0) return items;
  for (int row = 0; row < source_->RecordCount(); ++row) {
    items.push_back(source_->DisplayText(row, list));
  }
  return items;
}

void LookupComboBox::UserChoose(int row) {
  if (!VisibleInForm() || !EnabledInForm()) return;
  if (CanFocus() && !Focused()) SetFocus();
  droppedDown_ = true;
  Changed(Property::Value);
  const int key = Field(keyField_);
  if (key >= 0 && row >= 0 && row < source_->RecordCount()) {
    source_->SetCurrentRow(row);
    SetKeyValue(source_->Value(row, key));
  }
  droppedDown_ = false;
  Changed(Property::Value);
  if (OnCloseUp) OnCloseUp(*this);
}

void LookupComboBox::HandleKeyDown(VirtualKey key, ShiftState) {
  // Arrows on the closed box step through the rows without the close-up event.
  const int keyField = Field(keyField_);
  if (keyField < 0 || source_->RecordCount() == 0) return;
  const int row = KeyRow();
  int next = row;
  if (key == VkDown) next = row + 1 < source_->RecordCount() ? row + 1 : row;
  if (key == VkUp) next = row > 0 ? row - 1 : (row < 0 ? 0 : row);
  if (next == row || next < 0) return;
  source_->SetCurrentRow(next);
  SetKeyValue(source_->Value(next, keyField));
}

}  // namespace r10::ui
