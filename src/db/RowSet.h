// Rows held in memory with a cursor, and the fields that read the current
// row. Queries and client data sets both keep every row of their last open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/DataTypes.h"
#include "db/Driver.h"
#include "db/PackedRows.h"
#include "db/Variant.h"

namespace r10::db {

class RowSet;

// What a provider that writes changes back consults per field: written
// back, part of the WHERE clause, part of the key, hidden.
enum ProviderFlag : unsigned {
  pfInUpdate = 1,
  pfInWhere = 2,
  pfInKey = 4,
  pfHidden = 8,
};

struct FieldDef {
  std::string Name;
  FieldType Type = FieldType::Unknown;
  DataType SourceType = DataType::Unknown;
  int Size = 0;
  int Precision = 0;
  int Scale = 0;
  // Set per open; a new open gives every field the defaults again.
  unsigned ProviderFlags = pfInUpdate | pfInWhere;
  bool Required = false;
};

// A column of the current row. Reading a null gives 0, empty text or a zero
// date, as the platform's fields do; IsNull tells them apart.
class Field {
 public:
  Field(RowSet& owner, std::size_t index) : owner_(owner), index_(index) {}

  const std::string& FieldName() const;
  FieldType DataType() const;
  int Size() const;
  int Precision() const;
  int Scale() const;

  const Variant& Value() const;  // Null when null
  bool IsNull() const;
  double AsFloat() const;
  std::int32_t AsInteger() const;
  std::string AsString() const;
  double AsDateTime() const;
  // Numbers with the regional decimal separator, dates in the short date
  // format (with the time when it is not midnight), null as empty text.
  std::string DisplayText() const;

  unsigned ProviderFlags() const;
  void SetProviderFlags(unsigned flags);
  bool Required() const;
  void SetRequired(bool required);

  // Only while the owner is being edited; converted to the field's type.
  void SetValue(const Variant& value);
  void SetAsInteger(std::int32_t value);
  void SetAsFloat(double value);
  void SetAsString(std::string value);
  void Clear();

 private:
  RowSet& owner_;
  std::size_t index_;
};

// Opaque position of a row, valid until the rows are reloaded.
struct Bookmark {
  std::size_t Row = 0;
  std::uint64_t Generation = 0;
};

class RowSet {
 public:
  RowSet() = default;
  RowSet(const RowSet&) = delete;
  RowSet& operator=(const RowSet&) = delete;
  virtual ~RowSet() = default;

  bool Active() const { return active_; }
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  bool IsEmpty() const { return rows_.empty(); }
  std::size_t RecordCount() const { return rows_.size(); }
  // 1-based number of the current row; 0 when there is none.
  std::size_t RecNo() const { return rows_.empty() ? 0 : current_ + 1; }

  void First();
  void Last();
  void Next();
  void Prior();
  void MoveTo(std::size_t recNo);  // 1-based

  Bookmark GetBookmark() const;
  void GotoBookmark(const Bookmark& bookmark);
  // The values of row `index` (0-based), the cursor left where it is.
  std::vector<Variant> RowValues(std::size_t index) const { return rows_.Row(index); }

  std::size_t FieldCount() const { return fields_.size(); }
  Field& Fields(std::size_t index) { return *fields_.at(index); }
  // The first field of that name, without regard to case; raises
  // "<name>: Field '<field>' not found" otherwise.
  Field& FieldByName(std::string_view name);
  Field* FindField(std::string_view name);
  std::vector<std::string> FieldNames() const;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

 protected:
  friend class Field;

  // Takes the driver's rows, typing each column by `rules`.
  void Load(ResultSet result, const MapRules& rules);
  void Load(std::vector<FieldDef> defs, std::vector<std::vector<Variant>> rows);
  void Load(std::vector<FieldDef> defs, PackedRows rows);
  void Unload();
  virtual bool Editing() const { return false; }
  // The values of the current row, read from the packed rows once per move.
  const std::vector<Variant>& CurrentValues() const;
  void ReplaceCurrentRow(const std::vector<Variant>& values);
  const FieldDef& Def(std::size_t index) const { return defs_.at(index); }
  const std::vector<FieldDef>& Defs() const { return defs_; }
  std::vector<std::vector<Variant>> Rows() const;
  std::vector<Variant>& EditBuffer() { return editBuffer_; }

  std::vector<Variant> editBuffer_;

 private:
  std::string name_;
  std::vector<FieldDef> defs_;
  std::vector<std::unique_ptr<Field>> fields_;
  PackedRows rows_;
  std::size_t current_ = 0;
  mutable std::vector<Variant> values_;
  mutable std::size_t valuesRow_ = 0;
  mutable std::uint64_t valuesGeneration_ = 0;  // 0: none read yet
  bool active_ = false;
  bool eof_ = true;
  bool bof_ = true;
  std::uint64_t generation_ = 0;

  friend class DataSet;
};

// The value converted to the kind a field of `type` holds.
Variant ConvertForField(const Variant& value, FieldType type);
// Whether ConvertForField gives a value of this kind back unchanged.
bool KeepsItsKind(std::uint16_t kind, FieldType type);

}  // namespace r10::db
