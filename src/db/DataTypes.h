// Column types on their way from a driver to a field. A driver describes each
// result column with a source data type (and precision/scale for decimals);
// the connection's map rules may turn it into another target type; the
// target type decides the field type and how values are held.
#pragma once

#include <string_view>
#include <vector>

namespace r10::db {

enum class DataType {
  Unknown,
  SByte,  // signed 8-bit integer
  Int16,
  Int32,
  Int64,
  Double,
  BCD,     // decimal of moderate precision
  FmtBCD,  // large decimal
  DateTime,
  DateTimeStamp,
  AnsiString,
  WideString,
  Blob,
};

enum class FieldType {
  Unknown,
  ShortInt,  // signed 8-bit integer
  Smallint,  // 16-bit integer
  Integer,   // 32-bit integer
  Largeint,
  Float,
  BCD,
  FMTBcd,
  DateTime,
  TimeStamp,  // date-time stamp
  String,
  WideString,
  Blob,
};

std::string_view DataTypeName(DataType type);
std::string_view FieldTypeName(FieldType type);
FieldType FieldTypeOf(DataType type);

// One rule: a column whose source type matches and whose precision and scale
// lie in the ranges (a negative bound means "any") becomes TargetType.
struct MapRule {
  DataType SourceType = DataType::Unknown;
  int PrecisionMin = -1;
  int PrecisionMax = -1;
  int ScaleMin = -1;
  int ScaleMax = -1;
  DataType TargetType = DataType::Unknown;
};

using MapRules = std::vector<MapRule>;

// The first matching rule's target, or `source` when none matches.
DataType ApplyMapRules(const MapRules& rules, DataType source, int precision, int scale);

// Decimals to native numbers and date-times to stamps: large decimals with
// decimals to double, small whole decimals to 8/16/32-bit integers.
MapRules DecimalsToNativeMapRules();

}  // namespace r10::db
