/*
 * Holds a loaded result as packed rows and lets a cursor and a set of Field objects read it one
 * row at a time. The Load overloads all end in the one taking PackedRows, which rebuilds the
 * fields and puts the cursor on the first row. A Field stores only its owner and column index, so
 * each read goes back to the owner: to the edit buffer while editing, otherwise to the decoded
 * current row. A generation number, raised by each load and unload, tells when decoded values and
 * bookmarks are out of date.
 */
#include "db/RowSet.h"

#include <cmath>

#include "platform/Error.h"
#include "platform/FormatSettings.h"
#include "platform/NumberText.h"
#include "platform/Text.h"

namespace r10::db {
namespace {

// One shared null, so that Field::Value can return a reference even when there is no row to refer
// to.
const Variant& NullValue() {
  static const Variant null = Variant::Null();
  return null;
}

}  // namespace

// Empty and null both become Null before the type is looked at, so the cases below convert only
// actual values.
Variant ConvertForField(const Variant& value, FieldType type) {
  if (value.IsEmptyOrNull()) return Variant::Null();
  switch (type) {
    case FieldType::ShortInt:
      return Variant::ShortInt(static_cast<std::int8_t>(value.AsInt64()));
    case FieldType::Smallint:
      return Variant::Smallint(static_cast<std::int16_t>(value.AsInt64()));
    case FieldType::Integer:
      return Variant::Integer(value.AsInteger());
    case FieldType::Largeint:
      return Variant::Int64(value.AsInt64());
    case FieldType::Float:
    case FieldType::BCD:
    case FieldType::FMTBcd:
      return Variant::Double(value.AsFloat());
    case FieldType::DateTime:
    case FieldType::TimeStamp:
      return Variant::Date(value.AsDateTime());
    case FieldType::String:
      return Variant::String(value.AsString());
    case FieldType::WideString:
      return Variant::UString(value.AsString());
    case FieldType::Blob:
      if (value.IsBlob()) return value;
      return Variant::ByteArray(Bytes(value.AsString().begin(), value.AsString().end()));
    case FieldType::Unknown:
      break;
  }
  return value;
}

// Must stay in step with ConvertForField: Load skips conversion when this accepts every kind, so a
// kind wrongly accepted here would reach the fields unconverted.
bool KeepsItsKind(std::uint16_t kind, FieldType type) {
  if (kind == varNull) return true;
  switch (type) {
    case FieldType::ShortInt:
      return kind == varShortInt;
    case FieldType::Smallint:
      return kind == varSmallint;
    case FieldType::Integer:
      return kind == varInteger;
    case FieldType::Largeint:
      return kind == varInt64;
    case FieldType::Float:
    case FieldType::BCD:
    case FieldType::FMTBcd:
      return kind == varDouble;
    case FieldType::DateTime:
    case FieldType::TimeStamp:
      return kind == varDate;
    case FieldType::String:
      return kind == varString;
    case FieldType::WideString:
      return kind == varUString;
    case FieldType::Blob:
      return kind == (varArray | varByte);
    case FieldType::Unknown:
      // An Unknown field takes values as they come, except Empty, which ConvertForField turns into
      // Null.
      return kind != varEmpty;
  }
  return false;
}

const std::string& Field::FieldName() const {
  return owner_.Def(index_).Name;
}
FieldType Field::DataType() const {
  return owner_.Def(index_).Type;
}
int Field::Size() const {
  return owner_.Def(index_).Size;
}
int Field::Precision() const {
  return owner_.Def(index_).Precision;
}
int Field::Scale() const {
  return owner_.Def(index_).Scale;
}

const Variant& Field::Value() const {
  // The edit buffer comes first, so a field reads back what SetValue has just stored, even when
  // the set has no rows.
  if (owner_.Editing()) return owner_.editBuffer_.at(index_);
  if (!owner_.active_ || owner_.rows_.empty()) return NullValue();
  // The reference points into a buffer shared by all rows: reading a field after the cursor moves
  // overwrites it, so copy a value that must outlast the move.
  return owner_.CurrentValues().at(index_);
}

bool Field::IsNull() const {
  return Value().IsEmptyOrNull();
}

double Field::AsFloat() const {
  return IsNull() ? 0.0 : Value().AsFloat();
}

std::int32_t Field::AsInteger() const {
  return IsNull() ? 0 : Value().AsInteger();
}

std::string Field::AsString() const {
  if (IsNull()) return std::string();
  const Variant& value = Value();
  if (value.IsBlob()) return std::string(value.AsBytes().begin(), value.AsBytes().end());
  return value.AsString();
}

double Field::AsDateTime() const {
  return IsNull() ? 0.0 : Value().AsDateTime();
}

std::string Field::DisplayText() const {
  return AsString();
}

// Writes reach only the edit buffer; the packed row stays as it is until ReplaceCurrentRow. The
// base Editing() returns false, so a plain RowSet raises here.
void Field::SetValue(const Variant& value) {
  if (!owner_.Editing()) {
    throw Error((owner_.Name().empty() ? std::string("Dataset") : owner_.Name()) +
                ": Dataset not in edit or insert mode");
  }
  owner_.editBuffer_.at(index_) = ConvertForField(value, DataType());
}

void Field::SetAsInteger(std::int32_t value) {
  SetValue(Variant::Integer(value));
}
void Field::SetAsFloat(double value) {
  SetValue(Variant::Double(value));
}
void Field::SetAsString(std::string value) {
  SetValue(Variant::String(std::move(value)));
}
void Field::Clear() {
  SetValue(Variant::Null());
}

void RowSet::Load(ResultSet result, const MapRules& rules) {
  std::vector<FieldDef> defs;
  std::vector<FieldType> types;
  for (const ColumnDesc& column : result.Columns) {
    FieldDef def;
    def.Name = column.Name;
    def.SourceType = ApplyMapRules(rules, column.Type, column.Precision, column.Scale);
    def.Type = FieldTypeOf(def.SourceType);
    def.Size = column.Size;
    def.Precision = column.Precision;
    def.Scale = column.Scale;
    defs.push_back(def);
  }
  // Values the engine already gave in their fields' kinds are taken as
  // packed; otherwise every row is converted.
  const bool asGiven = result.Rows.AllKinds([&](std::size_t column, std::uint16_t kind) {
    // Columns beyond the definitions have no type to meet and are accepted, just as the loop below
    // leaves them unconverted.
    return column >= defs.size() || KeepsItsKind(kind, defs[column].Type);
  });
  if (asGiven) {
    result.Rows.Shrink();
    Load(std::move(defs), std::move(result.Rows));
    return;
  }
  PackedRows packed;
  for (std::size_t r = 0; r < result.Rows.size(); ++r) {
    std::vector<Variant> row = result.Rows.Row(r);
    for (std::size_t i = 0; i < row.size() && i < defs.size(); ++i) {
      row[i] = ConvertForField(row[i], defs[i].Type);
    }
    packed.Append(row);
  }
  result.Rows.Clear();
  packed.Shrink();
  Load(std::move(defs), std::move(packed));
}

void RowSet::Load(std::vector<FieldDef> defs, std::vector<std::vector<Variant>> rows) {
  PackedRows packed;
  for (const auto& row : rows)
    packed.Append(row);
  // The unpacked rows are destroyed once packed, before the remaining steps run.
  rows = {};
  packed.Shrink();
  Load(std::move(defs), std::move(packed));
}

void RowSet::Load(std::vector<FieldDef> defs, PackedRows rows) {
  defs_ = std::move(defs);
  rows_ = std::move(rows);
  values_.clear();
  valuesGeneration_ = 0;
  // The old Field objects are destroyed here, so a pointer or reference obtained before a load
  // must be looked up again after it.
  fields_.clear();
  for (std::size_t i = 0; i < defs_.size(); ++i)
    fields_.push_back(std::make_unique<Field>(*this, i));
  active_ = true;
  // The first load makes this 1, which leaves 0 free to mean that no row has been decoded.
  ++generation_;
  current_ = 0;
  bof_ = true;
  eof_ = rows_.empty();
}

void RowSet::Unload() {
  active_ = false;
  rows_.Clear();
  values_.clear();
  valuesGeneration_ = 0;
  fields_.clear();
  defs_.clear();
  editBuffer_.clear();
  current_ = 0;
  bof_ = eof_ = true;
  ++generation_;
}

// Decodes only when the row or the generation differs from the last read, so reading ten fields of
// one row unpacks it once.
const std::vector<Variant>& RowSet::CurrentValues() const {
  if (valuesGeneration_ != generation_ || valuesRow_ != current_) {
    // Decoded into the last row's values: their texts keep their room.
    rows_.RowInto(current_, values_);
    valuesRow_ = current_;
    valuesGeneration_ = generation_;
  }
  return values_;
}

void RowSet::ReplaceCurrentRow(const std::vector<Variant>& values) {
  rows_.Replace(current_, values);
  // Neither the row number nor the generation changes here, so without this reset the old values
  // would still be read. Bookmarks stay valid.
  valuesGeneration_ = 0;
}

std::vector<std::vector<Variant>> RowSet::Rows() const {
  std::vector<std::vector<Variant>> rows;
  rows.reserve(rows_.size());
  for (std::size_t i = 0; i < rows_.size(); ++i)
    rows.push_back(rows_.Row(i));
  return rows;
}

void RowSet::First() {
  current_ = 0;
  bof_ = true;
  eof_ = rows_.empty();
}

void RowSet::Last() {
  current_ = rows_.empty() ? 0 : rows_.size() - 1;
  eof_ = true;
  bof_ = rows_.empty();
}

// On the last row the cursor stays and only Eof is set. With three rows, two calls reach RecNo 3
// and the third sets Eof, so a loop until Eof sees each row once.
void RowSet::Next() {
  // Adding to the cursor rather than subtracting from the size keeps an empty set from wrapping
  // below zero.
  if (current_ + 1 < rows_.size()) {
    ++current_;
    bof_ = false;
  } else {
    eof_ = true;
  }
}

// The mirror of Next: on the first row the cursor stays and Bof is set.
void RowSet::Prior() {
  if (current_ > 0 && !rows_.empty()) {
    --current_;
    eof_ = false;
  } else {
    bof_ = true;
  }
}

void RowSet::MoveTo(std::size_t recNo) {
  // A number out of range is ignored, leaving cursor and flags alone, whereas GotoBookmark raises.
  if (recNo == 0 || recNo > rows_.size()) return;
  current_ = recNo - 1;
  bof_ = eof_ = false;
}

Bookmark RowSet::GetBookmark() const {
  return {current_, generation_};
}

void RowSet::GotoBookmark(const Bookmark& bookmark) {
  // The generation is compared first because after a reload the same row number may hold another
  // record.
  if (bookmark.Generation != generation_ || bookmark.Row >= rows_.size()) {
    throw Error("Record not found");
  }
  current_ = bookmark.Row;
  bof_ = eof_ = false;
}

Field* RowSet::FindField(std::string_view name) {
  for (std::size_t i = 0; i < defs_.size(); ++i) {
    // Definitions and fields share their indexes, since Load makes one field per definition; both
    // must change together.
    if (platform::SameText(defs_[i].Name, name)) return fields_[i].get();
  }
  return nullptr;
}

unsigned Field::ProviderFlags() const {
  return owner_.defs_.at(index_).ProviderFlags;
}
void Field::SetProviderFlags(unsigned flags) {
  owner_.defs_.at(index_).ProviderFlags = flags;
}
bool Field::Required() const {
  return owner_.defs_.at(index_).Required;
}
void Field::SetRequired(bool required) {
  owner_.defs_.at(index_).Required = required;
}

Field& RowSet::FieldByName(std::string_view name) {
  if (Field* field = FindField(name)) return *field;
  throw Error((name_.empty() ? std::string() : name_ + ": ") + "Field '" + std::string(name) +
              "' not found");
}

std::vector<std::string> RowSet::FieldNames() const {
  std::vector<std::string> names;
  for (const auto& def : defs_)
    names.push_back(def.Name);
  return names;
}

}  // namespace r10::db
