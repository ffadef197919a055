// A data set of the data-access layer as the toolkit's grids and look-up
// combo boxes read it: its rows, its cursor, and edits posted in memory.
#pragma once

#include "db/DataSet.h"
#include "ui/RowSource.h"

namespace r10::forms {

class DataSetRows final : public ui::RowSource {
 public:
  explicit DataSetRows(db::DataSet& dataSet) : dataSet_(dataSet) {}

  int FieldCount() const override;
  std::string FieldName(int field) const override;
  int FieldIndex(const std::string& name) const override;
  int RecordCount() const override;
  int CurrentRow() const override;
  void SetCurrentRow(int row) override;
  // Numbers (dates as day counts) as numbers, the rest as text, null as none.
  ui::Variant Value(int row, int field) const override;
  std::string DisplayText(int row, int field) const override;
  void SetValue(int row, int field, const ui::Variant& value) override;

 private:
  db::DataSet& dataSet_;
};

}  // namespace r10::forms
