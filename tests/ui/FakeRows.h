// A small in-memory row source for data-bound control tests.
#pragma once

#include <string>
#include <vector>

#include "platform/Text.h"
#include "ui/RowSource.h"

namespace r10::ui::testing {

// Values are looked up by row, then by field, without range checks, so callers must stay within
// RecordCount and FieldCount and give each row a value for each field.
class FakeRows : public RowSource {
 public:
  std::vector<std::string> fields;
  std::vector<std::vector<Variant>> rows;
  int current = -1;
  int writes = 0;

  // Members are initialised in declaration order, so rows is already filled when current reads it.
  // No rows gives -1, otherwise the first row is current.
  FakeRows(std::vector<std::string> f, std::vector<std::vector<Variant>> r)
      : fields(std::move(f)), rows(std::move(r)), current(rows.empty() ? -1 : 0) {}

  int FieldCount() const override { return static_cast<int>(fields.size()); }
  std::string FieldName(int field) const override { return fields[field]; }
  int FieldIndex(const std::string& name) const override {
    for (int i = 0; i < FieldCount(); ++i) {
      if (platform::SameText(fields[i], name)) return i;
    }
    return -1;
  }
  int RecordCount() const override { return static_cast<int>(rows.size()); }
  int CurrentRow() const override { return current; }
  void SetCurrentRow(int row) override { current = row; }
  Variant Value(int row, int field) const override { return rows[row][field]; }
  std::string DisplayText(int row, int field) const override {
    const Variant& v = rows[row][field];
    if (const auto* text = std::get_if<std::string>(&v)) return *text;
    if (const auto* number = std::get_if<double>(&v)) {
      // to_string writes six decimals: 12.5 gives "12.500000", trimmed to "12.5". For 100 the
      // trimming stops at the point, "100.", which is then dropped, so the zeros of the whole part
      // survive.
      std::string s = std::to_string(*number);
      s.erase(s.find_last_not_of('0') + 1);
      if (s.back() == '.') s.pop_back();
      return s;
    }
    // A value that holds neither text nor a double shows as empty.
    return "";
  }
  void SetValue(int row, int field, const Variant& value) override {
    rows[row][field] = value;
    // Counts calls, even when the stored value does not change, so a test can tell how often a
    // control wrote.
    ++writes;
  }
};

}  // namespace r10::ui::testing
