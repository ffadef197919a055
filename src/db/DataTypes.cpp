/*
 * Names the data and field types, pairs each data type with its field type, and retypes columns
 * through map rules. The rules are a plain ordered list, tried from the top by source type,
 * precision and scale.
 */
#include "db/DataTypes.h"

namespace r10::db {
namespace {

// Both bounds are inclusive and a negative one is open: 0 to 2 accepts 0, 1 and 2, while -1 to -1
// accepts any value.
bool InRange(int value, int low, int high) {
  return (low < 0 || value >= low) && (high < 0 || value <= high);
}

}  // namespace

std::string_view DataTypeName(DataType type) {
  switch (type) {
    case DataType::SByte:
      return "dtSByte";
    case DataType::Int16:
      return "dtInt16";
    case DataType::Int32:
      return "dtInt32";
    case DataType::Int64:
      return "dtInt64";
    case DataType::Double:
      return "dtDouble";
    case DataType::BCD:
      return "dtBCD";
    case DataType::FmtBCD:
      return "dtFmtBCD";
    case DataType::DateTime:
      return "dtDateTime";
    case DataType::DateTimeStamp:
      return "dtDateTimeStamp";
    case DataType::AnsiString:
      return "dtAnsiString";
    case DataType::WideString:
      return "dtWideString";
    case DataType::Blob:
      return "dtBlob";
    case DataType::Unknown:
      break;
  }
  // Reached by Unknown and by any value outside the listed ones, as the switch has no default.
  return "dtUnknown";
}

std::string_view FieldTypeName(FieldType type) {
  switch (type) {
    case FieldType::ShortInt:
      return "ftShortint";
    case FieldType::Smallint:
      return "ftSmallint";
    case FieldType::Integer:
      return "ftInteger";
    case FieldType::Largeint:
      return "ftLargeint";
    case FieldType::Float:
      return "ftFloat";
    case FieldType::BCD:
      return "ftBCD";
    case FieldType::FMTBcd:
      return "ftFMTBcd";
    case FieldType::DateTime:
      return "ftDateTime";
    case FieldType::TimeStamp:
      return "ftTimeStamp";
    case FieldType::String:
      return "ftString";
    case FieldType::WideString:
      return "ftWideString";
    case FieldType::Blob:
      return "ftBlob";
    case FieldType::Unknown:
      break;
  }
  return "ftUnknown";
}

FieldType FieldTypeOf(DataType type) {
  switch (type) {
    case DataType::SByte:
      return FieldType::ShortInt;
    case DataType::Int16:
      return FieldType::Smallint;
    case DataType::Int32:
      return FieldType::Integer;
    case DataType::Int64:
      return FieldType::Largeint;
    case DataType::Double:
      return FieldType::Float;
    case DataType::BCD:
      return FieldType::BCD;
    case DataType::FmtBCD:
      return FieldType::FMTBcd;
    case DataType::DateTime:
      return FieldType::DateTime;
    case DataType::DateTimeStamp:
      return FieldType::TimeStamp;
    case DataType::AnsiString:
      return FieldType::String;
    case DataType::WideString:
      return FieldType::WideString;
    case DataType::Blob:
      return FieldType::Blob;
    case DataType::Unknown:
      break;
  }
  return FieldType::Unknown;
}

// The first matching rule wins, so order matters where ranges overlap. Its target is not run
// through the rules again, and a column no rule matches keeps its source type.
DataType ApplyMapRules(const MapRules& rules, DataType source, int precision, int scale) {
  for (const MapRule& rule : rules) {
    if (rule.SourceType == source && InRange(precision, rule.PrecisionMin, rule.PrecisionMax) &&
        InRange(scale, rule.ScaleMin, rule.ScaleMax)) {
      return rule.TargetType;
    }
  }
  return source;
}

MapRules DecimalsToNativeMapRules() {
  // The BCD ranges follow what each integer holds: two digits reach 99 and fit a signed byte,
  // three could pass 127 and need Int16, and eight reach 99999999, within Int32. BCD with
  // precision 4 and scale 0 thus fails the first BCD rule and becomes Int16; with precision 9, or
  // with scale 2, it stays BCD. FmtBCD becomes Double only from scale 1 up.
  return {
      {DataType::FmtBCD, 0, 38, 1, 38, DataType::Double},
      {DataType::BCD, 0, 2, 0, 0, DataType::SByte},
      {DataType::BCD, 3, 4, 0, 0, DataType::Int16},
      {DataType::BCD, 5, 8, 0, 0, DataType::Int32},
      {DataType::DateTime, -1, -1, -1, -1, DataType::DateTimeStamp},
  };
}

}  // namespace r10::db
