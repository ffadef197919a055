// The data-access layer's data sets as the base form's flag operations see
// them.
#pragma once

#include "db/RowSet.h"
#include "forms/ProviderFields.h"

namespace r10::forms {

class DataSetFields final : public ProviderFieldSet {
 public:
  explicit DataSetFields(db::RowSet& rows) : rows_(rows) {}

  int FieldCount() const override { return static_cast<int>(rows_.FieldCount()); }
  std::string FieldName(int index) const override;
  int FieldIndex(const std::string& name) const override;
  TProviderFlags ProviderFlags(int index) const override;
  void SetProviderFlags(int index, TProviderFlags flags) override;
  void SetRequired(int index, bool required) override;

 private:
  db::RowSet& rows_;
};

}  // namespace r10::forms
