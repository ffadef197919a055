// Statement parameters: the names a statement text uses (`:name`), found
// outside string literals, quoted identifiers and comments, matched without
// regard to case; one value per name however often it occurs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/DataTypes.h"
#include "db/Variant.h"
#include "platform/DateTime.h"

namespace r10::db {

class Param {
 public:
  explicit Param(std::string name) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }
  FieldType DataType() const { return dataType_; }
  const Variant& Value() const { return value_; }
  bool IsNull() const { return value_.IsEmptyOrNull(); }

  void SetAsFloat(double value);
  void SetAsSmallInt(std::int16_t value);
  void SetAsInteger(std::int32_t value);
  void SetAsDate(platform::TDateTime value);  // the time of day is dropped
  void SetAsDateTime(platform::TDateTime value);
  void SetAsString(std::string utf8);      // 8-bit string
  void SetAsWideString(std::string utf8);  // 16-bit string
  // A variant keeps its own kind; kinds a database cannot take raise.
  void SetValue(const Variant& value);
  void Clear();  // null, type unchanged

 private:
  std::string name_;
  FieldType dataType_ = FieldType::Unknown;
  Variant value_;
};

class Params {
 public:
  // Re-reads the names from `sql`, keeping the values of names that remain.
  void ParseFrom(std::string_view sql);
  std::size_t Count() const { return items_.size(); }
  Param& operator[](std::size_t index) { return items_.at(index); }
  const Param& operator[](std::size_t index) const { return items_.at(index); }
  // Raises "Parameter 'X' not found" for an unknown name.
  Param& ParamByName(std::string_view name);
  Param* FindParam(std::string_view name);
  const std::vector<Param>& Items() const { return items_; }

 private:
  std::vector<Param> items_;
};

// The distinct parameter names of `sql`, in order of first appearance, as
// written at their first appearance.
std::vector<std::string> ParamNamesIn(std::string_view sql);

// A statement for drivers that take positional "?" markers: the text with
// every parameter reference replaced by "?", and the name each marker
// stands for, in order (a name used twice gives two markers).
struct PositionalStatement {
  std::string Text;
  std::vector<std::string> Markers;
};
PositionalStatement WithPositionalMarkers(std::string_view sql);

}  // namespace r10::db
