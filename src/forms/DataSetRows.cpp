/*
 * Presents a data set to the toolkit as rows counted from 0, while the data set counts records
 * from 1. Reading a cell moves the cursor to its row and back, since fields show just the current
 * record; writing moves it and leaves it there.
 */
#include "forms/DataSetRows.h"

#include "platform/Text.h"

namespace r10::forms {

int DataSetRows::FieldCount() const {
  return static_cast<int>(dataSet_.FieldCount());
}

std::string DataSetRows::FieldName(int field) const {
  return dataSet_.Fields(static_cast<std::size_t>(field)).FieldName();
}

// Ignores letter case and answers -1 for a missing name.
int DataSetRows::FieldIndex(const std::string& name) const {
  for (std::size_t i = 0; i < dataSet_.FieldCount(); ++i) {
    if (platform::SameText(dataSet_.Fields(i).FieldName(), name)) return static_cast<int>(i);
  }
  return -1;
}

// A closed data set counts as having no rows, which also makes CurrentRow -1.
int DataSetRows::RecordCount() const {
  return dataSet_.Active() ? static_cast<int>(dataSet_.RecordCount()) : 0;
}

int DataSetRows::CurrentRow() const {
  return RecordCount() == 0 ? -1 : static_cast<int>(dataSet_.RecNo()) - 1;
}

void DataSetRows::SetCurrentRow(int row) {
  // Rows out of range are ignored; row 0 moves to record 1.
  if (row >= 0 && row < RecordCount()) dataSet_.MoveTo(static_cast<std::size_t>(row) + 1);
}

namespace {

// A field shows the current row: visit the row, read, come back.
template <class Read>
auto AtRow(db::DataSet& dataSet, int row, int field, Read read) {
  const db::Bookmark back = dataSet.GetBookmark();
  dataSet.MoveTo(static_cast<std::size_t>(row) + 1);
  // The result must be taken before the cursor returns, as the field then shows another record.
  auto result = read(dataSet.Fields(static_cast<std::size_t>(field)));
  dataSet.GotoBookmark(back);
  return result;
}

}  // namespace

ui::Variant DataSetRows::Value(int row, int field) const {
  return AtRow(dataSet_, row, field, [](db::Field& f) -> ui::Variant {
    const db::Variant& value = f.Value();
    if (value.IsEmptyOrNull()) return std::monostate{};
    if (value.IsNumeric() || value.VarType() == db::varDate) return value.AsFloat();
    return value.AsString();
  });
}

std::string DataSetRows::DisplayText(int row, int field) const {
  return AtRow(dataSet_, row, field, [](db::Field& f) { return f.DisplayText(); });
}

void DataSetRows::SetValue(int row, int field, const ui::Variant& value) {
  dataSet_.MoveTo(static_cast<std::size_t>(row) + 1);
  dataSet_.Edit();
  db::Field& target = dataSet_.Fields(static_cast<std::size_t>(field));
  if (const auto* number = std::get_if<double>(&value)) {
    target.SetAsFloat(*number);
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    target.SetAsString(*text);
  } else {
    // A variant with neither number nor text clears the field.
    target.Clear();
  }
  dataSet_.Post();
}

}  // namespace r10::forms
