// The view of a data set that data-bound controls need: rows of named
// fields, a current row, values to read and (for a check-box column) write.
// The data-access layer's data sets are adapted to it, so the toolkit does
// not depend on that layer. An adapter tells the bound controls when the
// rows change (`DataChanged` of the control).
#pragma once

#include <string>
#include <variant>

namespace r10::ui {

// A field value: Null, a number or a text.
using Variant = std::variant<std::monostate, double, std::string>;

class RowSource {
 public:
  virtual ~RowSource() = default;
  virtual int FieldCount() const = 0;
  virtual std::string FieldName(int field) const = 0;
  // The field of that name (letter case ignored), or -1.
  virtual int FieldIndex(const std::string& name) const = 0;
  virtual int RecordCount() const = 0;
  // -1 when there are no rows.
  virtual int CurrentRow() const = 0;
  virtual void SetCurrentRow(int row) = 0;
  virtual Variant Value(int row, int field) const = 0;
  // The value as the data set displays it.
  virtual std::string DisplayText(int row, int field) const = 0;
  // Edits the row and posts it.
  virtual void SetValue(int row, int field, const Variant& value) = 0;
};

}  // namespace r10::ui
