/*
 * Lets the report engine move through a row set and read its fields as report values. Moves act
 * directly on the wrapped set's cursor, so other code using that set shares the position.
 * FieldValue finds the column through IndexOf, which remembers positions by name, and then picks
 * the kind of value from the column's type.
 */
#include "report_ph/DataSetPipeline.h"

#include "db/DataSet.h"
#include "db/Query.h"
#include "platform/Error.h"
#include "platform/Text.h"

namespace r10::report_ph {

using report::Value;

DataSetPipeline::DataSetPipeline(db::DataSet& dataSet)
    : DataSetPipeline(dataSet, [&dataSet] { dataSet.Open(); }) {}

DataSetPipeline::DataSetPipeline(db::Query& query)
    : DataSetPipeline(query, [&query] { query.Open(); }) {}

// Holds only a reference to the rows, and the actions above capture one too, so the data set must
// outlive the pipeline.
DataSetPipeline::DataSetPipeline(db::RowSet& rows, std::function<void()> open)
    : rows_(rows), open_(std::move(open)) {}

bool DataSetPipeline::IsOpen() const {
  return rows_.Active();
}

void DataSetPipeline::Open() {
  // A set already open keeps its rows and position.
  if (!rows_.Active() && open_) open_();
}

void DataSetPipeline::First() {
  rows_.First();
}

void DataSetPipeline::Next() {
  rows_.Next();
}

void DataSetPipeline::Prior() {
  rows_.Prior();
}

// A closed set counts as finished, so a loop on Eof ends without reading it.
bool DataSetPipeline::Eof() const {
  return !rows_.Active() || rows_.Eof();
}

bool DataSetPipeline::IsEmpty() const {
  return !rows_.Active() || rows_.RecordCount() == 0;
}

std::size_t DataSetPipeline::IndexOf(std::string_view field) const {
  for (const auto& [name, index] : lookups_) {
    // A remembered position counts only while the column there still has the name; otherwise the
    // scan below finds it again.
    if (name == field && index < rows_.FieldCount() &&
        platform::SameText(rows_.Fields(index).FieldName(), field))
      return index;
  }
  for (std::size_t i = 0; i < rows_.FieldCount(); ++i) {
    if (platform::SameText(rows_.Fields(i).FieldName(), field)) {
      // The stale entry goes first, so each name is held once: a field that moved from 2 to 4
      // leaves only the 4.
      std::erase_if(lookups_, [field](const auto& entry) { return entry.first == field; });
      lookups_.emplace_back(std::string(field), i);
      return i;
    }
  }
  // Raises the data set's own "Field 'X' not found".
  rows_.FieldByName(field);
  throw Error("Field '" + std::string(field) + "' not found");
}

Value DataSetPipeline::FieldValue(std::string_view field) const {
  // Looked up before the check for a record, so an unknown name is reported as such even when the
  // set is empty.
  const std::size_t index = IndexOf(field);
  if (!rows_.Active() || rows_.IsEmpty())
    throw Error((rows_.Name().empty() ? std::string() : rows_.Name() + ": ") + "No current record");
  const db::Field& f = rows_.Fields(index);
  if (f.IsNull()) return Value();
  switch (f.DataType()) {
    case db::FieldType::ShortInt:
    case db::FieldType::Smallint:
    case db::FieldType::Integer:
    case db::FieldType::Largeint:
    case db::FieldType::Float:
    case db::FieldType::BCD:
    case db::FieldType::FMTBcd:
      return Value::Number(f.AsFloat());
    case db::FieldType::DateTime:
    case db::FieldType::TimeStamp:
      return Value::Date(f.AsDateTime());
    case db::FieldType::String:
    case db::FieldType::WideString:
    case db::FieldType::Blob:
      return Value::Text(f.AsString());
    case db::FieldType::Unknown:
      break;
  }
  // A column the driver could not type: go by the value itself.
  const db::Variant& v = f.Value();
  // Dates are tested ahead of numbers, so a date stays one however IsNumeric treats it.
  if (v.VarType() == db::varDate) return Value::Date(v.AsDateTime());
  if (v.IsNumeric()) return Value::Number(v.AsFloat());
  return Value::Text(f.AsString());
}

}  // namespace r10::report_ph
