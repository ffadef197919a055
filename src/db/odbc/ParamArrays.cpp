/*
 * Turns rows of values into one buffer per marker for ODBC's column-wise binding. Plan comes first
 * and settles each column's type and byte width over the whole list; RowsPer derives from those
 * widths how many rows fit a budget; Bind then fills and binds one group at a time, and may be
 * repeated. The planned columns are the shared state, so Bind must get the same rows Plan saw. The
 * buffers belong to this object and must stay untouched until the execution has read them.
 */
#include "db/odbc/ParamArrays.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/DateTime.h"
#include "platform/Error.h"
#include "platform/Text.h"

namespace r10::db::odbc {
namespace {

// Longer texts go as long data types, one row at a time (BoundParams).
constexpr std::size_t kLongText = 2000;

}  // namespace

// Works in three passes: match markers to names, settle each column's type from its non-null
// values, then turn types into widths. On false the columns are left half planned and must not be
// bound.
bool ParamArrays::Plan(const std::vector<std::string>& markers, const ParamRows& rows) {
  columns_.clear();
  for (const std::string& marker : markers) {
    // A name used by two markers gives two columns with the same source.
    const auto found =
        std::find_if(rows.Names.begin(), rows.Names.end(),
                     [&](const std::string& n) { return platform::SameText(n, marker); });
    if (found == rows.Names.end()) {
      throw Error("O parâmetro :" + marker + " do comando não recebeu valor.");
    }
    Column column;
    column.Value = static_cast<std::size_t>(found - rows.Names.begin());
    columns_.push_back(std::move(column));
  }
  std::vector<std::size_t> longest(columns_.size(), 0);
  std::vector<Variant> values;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    rows.ValuesInto(r, values);
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      Column& column = columns_[c];
      const Variant& value = values.at(column.Value);
      // A null fits any type, so it neither settles the column's type nor conflicts with it.
      if (value.IsEmptyOrNull()) continue;
      Transfer how = Transfer::Null;
      SQLSMALLINT sqlType = SQL_VARCHAR;
      if (value.IsBlob() || value.VarType() == varCurrency) {
        return false;
      } else if (value.IsText()) {
        // Counted in UTF-16 units, the form that is bound: "é" is two bytes of UTF-8 but one unit.
        const std::size_t units = ToWide(value.AsString()).size();
        // 2000 units still pass; 2001 send the whole list row by row.
        if (units > kLongText) return false;
        longest[c] = std::max(longest[c], units);
        how = Transfer::Text;
        // Part of the type comparison below: a column mixing the two kinds of text is refused.
        sqlType = value.VarType() == varUString || value.VarType() == varOleStr ? SQL_WVARCHAR
                                                                                : SQL_VARCHAR;
      } else if (value.VarType() == varDate) {
        how = Transfer::Stamp;
        sqlType = SQL_TYPE_TIMESTAMP;
        // One value with milliseconds is enough to give the whole column fractional precision.
        if (platform::DecodeDateTime(value.AsDateTime()).Millisecond != 0)
          column.Milliseconds = true;
      } else if (value.IsWholeNumber()) {
        // Whole numbers mix with each other only; after a real, a text or a date the column is
        // refused.
        if (column.How != Transfer::Null && column.How != Transfer::Integer32 &&
            column.How != Transfer::Integer64) {
          return false;
        }
        // One value past 32 bits makes the whole column 64-bit.
        const std::int64_t number = value.AsInt64();
        const bool wide = number < INT32_MIN || number > INT32_MAX;
        // Widening is never taken back: 5, 3000000000, 7 makes the column 32-bit, then 64-bit, and
        // 7 leaves it so.
        if (wide || column.How == Transfer::Integer64) {
          column.How = Transfer::Integer64;
          column.SqlType = SQL_BIGINT;
        } else {
          column.How = Transfer::Integer32;
          column.SqlType = SQL_INTEGER;
        }
        // Skips the equality check below, which would refuse 32-bit and 64-bit values in one
        // column.
        continue;
      } else if (value.IsNumeric()) {
        // Infinities and NaN are not sent in arrays.
        if (!std::isfinite(value.AsFloat())) return false;
        how = Transfer::Real;
        sqlType = SQL_DOUBLE;
      } else {
        return false;
      }
      if (column.How == Transfer::Null) {
        column.How = how;
        column.SqlType = sqlType;
      } else if (column.How != how || column.SqlType != sqlType) {
        // A single row's binding would differ from row to row.
        return false;
      }
    }
  }
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    Column& column = columns_[c];
    switch (column.How) {
      case Transfer::Null:
        // A column of nulls alone still gets a byte per row, so that its buffer is not empty.
        column.Width = 1;
        break;
      case Transfer::Integer32:
        column.Width = sizeof(std::int32_t);
        break;
      case Transfer::Integer64:
      case Transfer::Real:
        column.Width = 8;
        break;
      case Transfer::Stamp:
        column.Width = sizeof(SQL_TIMESTAMP_STRUCT);
        break;
      case Transfer::Text:
        // One unit more than the longest text: 10 units take 22 bytes, and a column of empty texts
        // still has a width of 2.
        column.Width = (longest[c] + 1) * sizeof(SQLWCHAR);
        break;
    }
  }
  return true;
}

// Counts an indicator beside each value. With 8-byte indicators, a 32-bit number and a 10-unit
// text take 12 + 30 = 42 bytes, so 1048576 bytes hold 24966 rows. A row larger than the budget
// still goes, alone, and a statement without markers divides by 1.
std::size_t ParamArrays::RowsPer(std::size_t budget) const {
  std::size_t rowBytes = 0;
  for (const Column& column : columns_)
    rowBytes += column.Width + sizeof(SQLLEN);
  return std::max<std::size_t>(budget / std::max<std::size_t>(rowBytes, 1), 1);
}

// Replaces the previous group's contents, which may move the buffers: the caller unbinds the old
// addresses first.
SQLRETURN ParamArrays::Bind(SQLHSTMT statement, const ParamRows& rows, std::size_t first,
                            std::size_t count) {
  for (Column& column : columns_) {
    column.Data.assign(column.Width * count, 0);
    // Rows start as null and only those with a value are overwritten below, so a null needs no
    // code of its own.
    column.Indicators.assign(count, SQL_NULL_DATA);
  }
  std::vector<Variant> values;
  for (std::size_t r = 0; r < count; ++r) {
    rows.ValuesInto(first + r, values);
    for (Column& column : columns_) {
      const Variant& value = values.at(column.Value);
      if (value.IsEmptyOrNull()) continue;
      // Values lie one width apart: with 22 bytes each, row 3 starts at byte 66. They are copied
      // as bytes since the buffer is untyped.
      unsigned char* at = column.Data.data() + r * column.Width;
      SQLLEN& indicator = column.Indicators[r];
      switch (column.How) {
        case Transfer::Integer32: {
          // Cannot lose digits, as Plan widened the column if one value was out of range.
          const auto number = static_cast<std::int32_t>(value.AsInt64());
          std::memcpy(at, &number, sizeof number);
          indicator = sizeof number;
          break;
        }
        case Transfer::Integer64: {
          const std::int64_t number = value.AsInt64();
          std::memcpy(at, &number, sizeof number);
          indicator = sizeof number;
          break;
        }
        case Transfer::Real: {
          const double number = value.AsFloat();
          std::memcpy(at, &number, sizeof number);
          indicator = sizeof number;
          break;
        }
        case Transfer::Stamp: {
          const platform::DateParts parts = platform::DecodeDateTime(value.AsDateTime());
          SQL_TIMESTAMP_STRUCT stamp{};
          stamp.year = static_cast<SQLSMALLINT>(parts.Year);
          stamp.month = static_cast<SQLUSMALLINT>(parts.Month);
          stamp.day = static_cast<SQLUSMALLINT>(parts.Day);
          stamp.hour = static_cast<SQLUSMALLINT>(parts.Hour);
          stamp.minute = static_cast<SQLUSMALLINT>(parts.Minute);
          stamp.second = static_cast<SQLUSMALLINT>(parts.Second);
          // ODBC counts the fraction in nanoseconds: 250 milliseconds become 250000000.
          stamp.fraction = static_cast<SQLUINTEGER>(parts.Millisecond) * 1000000u;
          std::memcpy(at, &stamp, sizeof stamp);
          indicator = sizeof stamp;
          break;
        }
        case Transfer::Text: {
          const WideText text = ToWide(value.AsString());
          // Fits because Plan measured the longest text of these same rows.
          std::memcpy(at, text.data(), text.size() * sizeof(SQLWCHAR));
          // In bytes and without a terminator: "abc" gives 6.
          indicator = static_cast<SQLLEN>(text.size() * sizeof(SQLWCHAR));
          break;
        }
        case Transfer::Null:
          break;
      }
    }
  }
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    Column& column = columns_[c];
    SQLSMALLINT cType = SQL_C_CHAR;
    SQLULEN columnSize = 1;
    SQLSMALLINT digits = 0;
    switch (column.How) {
      case Transfer::Null:
        break;
      case Transfer::Integer32:
        cType = SQL_C_SLONG;
        // Decimal digits of the largest value: 10 for 32 bits, 19 for 64.
        columnSize = 10;
        break;
      case Transfer::Integer64:
        cType = SQL_C_SBIGINT;
        columnSize = 19;
        break;
      case Transfer::Real:
        cType = SQL_C_DOUBLE;
        columnSize = 15;
        break;
      case Transfer::Stamp:
        cType = SQL_C_TYPE_TIMESTAMP;
        // The length of the written form: 19 characters up to the seconds, 23 with a point and
        // three decimals.
        columnSize = column.Milliseconds ? 23 : 19;
        digits = column.Milliseconds ? 3 : 0;
        break;
      case Transfer::Text:
        cType = SQL_C_WCHAR;
        // Undoes Plan's sum: 22 bytes give 11 units, less one is 10. Empty texts alone would give
        // 0, so 1 is the least.
        columnSize = std::max<SQLULEN>(column.Width / sizeof(SQLWCHAR) - 1, 1);
        break;
    }
    // Markers are numbered from 1. The width passed as buffer length is the step from one text to
    // the next in the array.
    const SQLRETURN rc =
        SQLBindParameter(statement, static_cast<SQLUSMALLINT>(c + 1), SQL_PARAM_INPUT, cType,
                         column.SqlType, columnSize, digits, column.Data.data(),
                         static_cast<SQLLEN>(column.Width), column.Indicators.data());
    // Markers bound before the failing one stay bound; the caller's reset releases them.
    if (!SQL_SUCCEEDED(rc)) return rc;
  }
  return SQL_SUCCESS;
}

}  // namespace r10::db::odbc
