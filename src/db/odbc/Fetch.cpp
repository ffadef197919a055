/*
 * Reads an open cursor into a ResultSet, choosing between two ways of moving rows. FetchResult
 * describes the columns first, which settles for each one its C type, its buffer width and the
 * field kind its values must end in. If any column is long, the whole result is read row by row
 * with SQLGetData; otherwise column buffers are bound and each SQLFetch fills a block. Both ways
 * pass each value through InFieldKind before the row is appended. Failures go through Check or
 * Raise, which call the caller's function while the statement's diagnostics are still there to
 * read.
 */
#include "db/odbc/Fetch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/RowSet.h"
#include "platform/DateTime.h"
#include "platform/Error.h"

namespace r10::db::odbc {
namespace {

// Text longer than this, and every binary column, is read by chunks.
constexpr SQLULEN kLongColumn = 4000;
// One unit of each chunk goes to the NUL, so a full chunk carries 8191 units of text.
constexpr std::size_t kTextChunk = 8192;  // UTF-16 units
constexpr std::size_t kBinaryChunk = 64u << 10;

// The form in which a column's value crosses from the driver. Describe takes the buffer width from
// it, CType the ODBC C type and FixedValue the decoding, so a new member needs a case in each.
enum class Transfer { Integer, Real, Stamp, Time, Text, Binary };

struct Column {
  ColumnDesc Desc;
  FieldType Field = FieldType::Unknown;  // the caller's field, by its map rules
  Transfer How = Transfer::Text;
  bool Long = false;
  // Stays 0 for long columns, which are never bound to a block buffer.
  std::size_t Width = 0;  // bytes per row in a block buffer
};

// The throw after the call keeps the noreturn promise even if the caller's function comes back.
[[noreturn]] void Raise(const RaiseFromStatement& raise) {
  raise();
  throw Error("ODBC: falha sem diagnóstico.");
}

// SQL_SUCCESS_WITH_INFO passes as success. SQL_NO_DATA does not, so callers that expect it test
// for it before calling this.
void Check(SQLRETURN rc, const RaiseFromStatement& raise) {
  if (!SQL_SUCCEEDED(rc)) Raise(raise);
}

platform::TDateTime FromStamp(const SQL_TIMESTAMP_STRUCT& s) {
  platform::DateParts parts;
  parts.Year = s.year;
  parts.Month = s.month;
  parts.Day = s.day;
  parts.Hour = s.hour;
  parts.Minute = s.minute;
  parts.Second = s.second;
  // ODBC gives the fraction in nanoseconds: 123456789 becomes 123 ms. 999999999 would round to
  // 1000, which is no valid millisecond, hence the cap at 999.
  parts.Millisecond = std::min(999, static_cast<int>(std::lround(s.fraction / 1e6)));
  return platform::EncodeDateTime(parts);
}

// A time alone is a fraction of a day: 18:00:00 gives 64800 / 86400 = 0.75.
platform::TDateTime FromTime(const SQL_TIME_STRUCT& t) {
  return (t.hour * 3600.0 + t.minute * 60.0 + t.second) / 86400.0;
}

Transfer TransferOf(const ColumnDesc& desc, SQLSMALLINT sqlType) {
  switch (desc.Type) {
    case DataType::SByte:
    case DataType::Int16:
    case DataType::Int32:
    case DataType::Int64:
      return Transfer::Integer;
    case DataType::BCD:
      // Whole decimals arrive exact; others as the nearest double, which is
      // how the layer holds every decimal.
      return desc.Scale == 0 && desc.Precision > 0 ? Transfer::Integer : Transfer::Real;
    case DataType::FmtBCD:
    case DataType::Double:
      return Transfer::Real;
    case DataType::DateTime:
    case DataType::DateTimeStamp:
      // The layer has one type for dates and times, so the ODBC type is needed to tell a bare
      // time, which comes in a different C structure.
      return sqlType == SQL_TYPE_TIME || sqlType == SQL_TIME ? Transfer::Time : Transfer::Stamp;
    case DataType::Blob:
      return Transfer::Binary;
    default:
      return Transfer::Text;
  }
}

std::vector<Column> Describe(SQLHSTMT statement, SQLSMALLINT count, const MapRules& rules,
                             const RaiseFromStatement& raise) {
  std::vector<Column> columns;
  // ODBC numbers columns from 1; the vector holds column i at index i - 1.
  for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(count); ++i) {
    std::basic_string<SQLWCHAR> name(256, SQLWCHAR{});
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT sqlType = 0;
    SQLULEN size = 0;
    SQLSMALLINT digits = 0;
    SQLSMALLINT nullable = 0;
    Check(SQLDescribeColW(statement, i, name.data(), static_cast<SQLSMALLINT>(name.size()),
                          &nameLength, &sqlType, &size, &digits, &nullable),
          raise);
    // A name of 256 units or more did not fit with its NUL, so the column is described again with
    // a buffer of the reported length plus one.
    if (nameLength >= static_cast<SQLSMALLINT>(name.size())) {
      name.assign(static_cast<std::size_t>(nameLength) + 1, SQLWCHAR{});
      Check(SQLDescribeColW(statement, i, name.data(), static_cast<SQLSMALLINT>(name.size()),
                            &nameLength, &sqlType, &size, &digits, &nullable),
            raise);
    }
    Column column;
    column.Desc = DescribeColumn(
        FromWide(name.data(),
                 std::min<std::size_t>(std::max<SQLSMALLINT>(nameLength, 0), name.size() - 1)),
        sqlType, size, digits);
    column.How = TransferOf(column.Desc, sqlType);
    // The map rules decide only the caller's field. Desc keeps the type derived from the server's
    // description, and the transfer follows that one.
    column.Field = FieldTypeOf(
        ApplyMapRules(rules, column.Desc.Type, column.Desc.Precision, column.Desc.Scale));
    switch (column.How) {
      case Transfer::Integer:
        column.Width = sizeof(std::int64_t);
        break;
      case Transfer::Real:
        column.Width = sizeof(double);
        break;
      case Transfer::Stamp:
        column.Width = sizeof(SQL_TIMESTAMP_STRUCT);
        break;
      case Transfer::Time:
        column.Width = sizeof(SQL_TIME_STRUCT);
        break;
      case Transfer::Text:
        // A size of 0 gives no usable bound for a buffer, so such a column is read in chunks like
        // the large ones.
        column.Long = size == 0 || size > kLongColumn || sqlType == SQL_LONGVARCHAR ||
                      sqlType == SQL_WLONGVARCHAR;
        // Room for every character as a surrogate pair, and the NUL.
        column.Width = column.Long ? 0 : (2 * size + 1) * sizeof(SQLWCHAR);
        break;
      case Transfer::Binary:
        column.Long = true;
        break;
    }
    columns.push_back(std::move(column));
  }
  return columns;
}

SQLSMALLINT CType(Transfer how) {
  switch (how) {
    case Transfer::Integer:
      return SQL_C_SBIGINT;
    case Transfer::Real:
      return SQL_C_DOUBLE;
    case Transfer::Stamp:
      return SQL_C_TYPE_TIMESTAMP;
    case Transfer::Time:
      return SQL_C_TYPE_TIME;
    case Transfer::Binary:
      return SQL_C_BINARY;
    case Transfer::Text:
      break;
  }
  return SQL_C_WCHAR;
}

// A fixed-size value as the layer holds it (the bytes are the C type's).
Variant FixedValue(const Column& column, const unsigned char* bytes) {
  switch (column.How) {
    case Transfer::Integer: {
      std::int64_t v = 0;
      std::memcpy(&v, bytes, sizeof v);
      // A whole decimal crosses as an integer but is held as a double, the same kind as a decimal
      // with a fraction. A 42 from NUMERIC(5,0) becomes 42.0, while one from a BIGINT column stays
      // an Int64.
      const bool decimal =
          column.Desc.Type == DataType::BCD || column.Desc.Type == DataType::FmtBCD;
      return decimal ? Variant::Double(static_cast<double>(v)) : Variant::Int64(v);
    }
    case Transfer::Real: {
      double v = 0;
      std::memcpy(&v, bytes, sizeof v);
      return Variant::Double(v);
    }
    case Transfer::Stamp: {
      SQL_TIMESTAMP_STRUCT v{};
      std::memcpy(&v, bytes, sizeof v);
      return Variant::Date(FromStamp(v));
    }
    case Transfer::Time: {
      SQL_TIME_STRUCT v{};
      std::memcpy(&v, bytes, sizeof v);
      return Variant::Date(FromTime(v));
    }
    default:
      break;
  }
  return Variant::Null();
}

// The value as the caller's field holds it: the rows are then taken as
// they come.
void InFieldKind(Variant& value, const Column& column) {
  // The conversion is skipped for an unknown field and for a value whose kind the field keeps.
  if (column.Field != FieldType::Unknown && !KeepsItsKind(value.VarType(), column.Field))
    value = ConvertForField(value, column.Field);
}

[[noreturn]] void RaiseTruncated(const Column& column) {
  throw Error("O valor da coluna " + column.Desc.Name +
              " é mais longo do que o tamanho que o driver ODBC informou para ela.");
}

// One value by SQLGetData, long ones chunk by chunk.
// Room SQLGetData writes into, made once per result: zeroing a chunk per
// value cost more than reading the value.
struct Chunks {
  std::vector<SQLWCHAR> Text = std::vector<SQLWCHAR>(kTextChunk);
  // Left empty until the first binary value, so results without one do not pay for 64 KB.
  std::vector<std::uint8_t> Binary;
};

Variant ReadValue(SQLHSTMT statement, SQLUSMALLINT number, const Column& column,
                  const RaiseFromStatement& raise, Chunks& chunks) {
  SQLLEN indicator = 0;
  if (column.How == Transfer::Text) {
    std::basic_string<SQLWCHAR> text;
    std::vector<SQLWCHAR>& chunk = chunks.Text;
    // Each call continues where the last one stopped, and the indicator gives the bytes that were
    // left before it. With two-byte units, 10000 units report 20000 bytes and yield 8191 units;
    // the next call reports 3618 bytes and yields the last 1809.
    for (;;) {
      const SQLRETURN rc =
          SQLGetData(statement, number, SQL_C_WCHAR, chunk.data(),
                     static_cast<SQLLEN>(chunk.size() * sizeof(SQLWCHAR)), &indicator);
      // Nothing is left of this value, so what has been gathered is complete.
      if (rc == SQL_NO_DATA) break;
      Check(rc, raise);
      if (indicator == SQL_NULL_DATA) return Variant::Null();
      // A full chunk ends with its NUL; the last one holds what is left.
      const bool more = rc == SQL_SUCCESS_WITH_INFO &&
                        (indicator == SQL_NO_TOTAL ||
                         indicator >= static_cast<SQLLEN>((chunk.size() - 1) * sizeof(SQLWCHAR)));
      const std::size_t units =
          more ? chunk.size() - 1 : static_cast<std::size_t>(indicator) / sizeof(SQLWCHAR);
      text.append(chunk.data(), units);
      if (!more) break;
    }
    // Converted only once the units are joined, because a chunk may end between the halves of a
    // surrogate pair.
    return Variant::String(FromWide(text.data(), text.size()));
  }
  if (column.How == Transfer::Binary) {
    Bytes bytes;
    if (chunks.Binary.empty()) chunks.Binary.resize(kBinaryChunk);
    std::vector<std::uint8_t>& chunk = chunks.Binary;
    for (;;) {
      const SQLRETURN rc = SQLGetData(statement, number, SQL_C_BINARY, chunk.data(),
                                      static_cast<SQLLEN>(chunk.size()), &indicator);
      if (rc == SQL_NO_DATA) break;
      Check(rc, raise);
      if (indicator == SQL_NULL_DATA) return Variant::Null();
      // The first indicator is the full length when the driver knows it, so the vector is
      // allocated once.
      if (bytes.empty() && indicator != SQL_NO_TOTAL && indicator > 0)
        bytes.reserve(static_cast<std::size_t>(indicator));
      // Binary data has no terminator, so a remainder of exactly one chunk is already complete.
      // That is why this compares with ">" where text uses ">=". A value of 150000 bytes arrives
      // as 65536, 65536 and 18928.
      const bool more =
          rc == SQL_SUCCESS_WITH_INFO &&
          (indicator == SQL_NO_TOTAL || indicator > static_cast<SQLLEN>(chunk.size()));
      const std::size_t count = more ? chunk.size() : static_cast<std::size_t>(indicator);
      bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(count));
      if (!more) break;
    }
    return Variant::ByteArray(std::move(bytes));
  }
  // Large enough for the biggest fixed type, the timestamp structure, and aligned for a 64-bit
  // integer or a double.
  alignas(8) unsigned char fixed[sizeof(SQL_TIMESTAMP_STRUCT) + 8] = {};
  Check(SQLGetData(statement, number, CType(column.How), fixed, sizeof fixed, &indicator), raise);
  if (indicator == SQL_NULL_DATA) return Variant::Null();
  return FixedValue(column, fixed);
}

void FetchByRows(SQLHSTMT statement, const std::vector<Column>& columns, std::size_t maxRows,
                 ResultSet& result, const RaiseFromStatement& raise, RoundTrips& trips) {
  Chunks chunks;
  std::vector<Variant> row;
  row.reserve(columns.size());
  // The limit is tested before the fetch, so no round trip is spent on a row that would be
  // dropped. A `maxRows` of 0 means no limit.
  while (maxRows == 0 || result.Rows.size() < maxRows) {
    ++trips.Fetches;
    const SQLRETURN rc = SQLFetch(statement);
    if (rc == SQL_NO_DATA) break;
    Check(rc, raise);
    row.clear();
    // Columns are read in ascending order, which many drivers require of SQLGetData.
    for (std::size_t c = 0; c < columns.size(); ++c) {
      row.push_back(
          ReadValue(statement, static_cast<SQLUSMALLINT>(c + 1), columns[c], raise, chunks));
      InFieldKind(row.back(), columns[c]);
    }
    result.Rows.Append(row);
  }
}

// The statement back to one-row fetches without bound columns, whatever
// happened: it is prepared once and used again.
class BlockReset {
 public:
  explicit BlockReset(SQLHSTMT statement) : statement_(statement) {}
  BlockReset(const BlockReset&) = delete;
  BlockReset& operator=(const BlockReset&) = delete;
  // The driver holds addresses of FetchByBlocks' local buffers, so they must be detached before
  // the statement fetches again. This also runs while an error unwinds, after the diagnostics have
  // been read. Results are ignored because a destructor must not throw.
  ~BlockReset() {
    SQLFreeStmt(statement_, SQL_UNBIND);
    SQLSetStmtAttr(statement_, SQL_ATTR_ROW_ARRAY_SIZE, AttrValue(1), 0);
    SQLSetStmtAttr(statement_, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
    SQLSetStmtAttr(statement_, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
  }

 private:
  SQLHSTMT statement_;
};

void FetchByBlocks(SQLHSTMT statement, const std::vector<Column>& columns, std::size_t maxRows,
                   ResultSet& result, const RaiseFromStatement& raise, RoundTrips& trips) {
  // Sized by bytes, as the embedded engine counts its blocks.
  std::size_t rows = std::max<std::size_t>(FetchBlockRows(result.Columns), 1);
  // With a limit of 10, no block asks for more than 10 rows.
  if (maxRows != 0) rows = std::min(rows, maxRows);

  BlockReset reset(statement);
  SQLULEN fetched = 0;
  Check(SQLSetStmtAttr(statement, SQL_ATTR_ROW_BIND_TYPE, AttrValue(SQL_BIND_BY_COLUMN), 0), raise);
  // A driver may take fewer rows per call than asked (it says so).
  SQLSetStmtAttr(statement, SQL_ATTR_ROW_ARRAY_SIZE, AttrValue(rows), 0);
  SQLULEN granted = 1;
  if (SQL_SUCCEEDED(
          SQLGetStmtAttr(statement, SQL_ATTR_ROW_ARRAY_SIZE, &granted, sizeof granted, nullptr))) {
    // If 200 rows were asked for and 100 granted, 100 is used from here on. The buffers, the
    // status array and the short-block test at the end all rely on this number.
    rows = std::clamp<std::size_t>(granted, 1, rows);
  } else {
    rows = 1;
  }
  std::vector<SQLUSMALLINT> status(rows);
  Check(SQLSetStmtAttr(statement, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0), raise);
  Check(SQLSetStmtAttr(statement, SQL_ATTR_ROW_STATUS_PTR, status.data(), 0), raise);

  struct Buffer {
    std::vector<unsigned char> Data;
    std::vector<SQLLEN> Indicators;
  };
  // Sized before binding and not resized after it, since SQLBindCol keeps the addresses of the
  // data and the indicators.
  std::vector<Buffer> buffers(columns.size());
  for (std::size_t c = 0; c < columns.size(); ++c) {
    buffers[c].Data.assign(columns[c].Width * rows, 0);
    buffers[c].Indicators.assign(rows, 0);
    Check(SQLBindCol(statement, static_cast<SQLUSMALLINT>(c + 1), CType(columns[c].How),
                     buffers[c].Data.data(), static_cast<SQLLEN>(columns[c].Width),
                     buffers[c].Indicators.data()),
          raise);
  }

  std::vector<Variant> row;
  row.reserve(columns.size());
  while (maxRows == 0 || result.Rows.size() < maxRows) {
    fetched = 0;
    ++trips.Fetches;
    const SQLRETURN rc = SQLFetch(statement);
    if (rc == SQL_NO_DATA) break;
    Check(rc, raise);
    // `fetched` is written by the driver; the second test keeps the index within the buffers.
    for (std::size_t r = 0; r < fetched && r < rows; ++r) {
      // One row in error fails the whole result, so a caller does not get a set with a row
      // silently left out.
      if (status[r] == SQL_ROW_ERROR) Raise(raise);
      if (status[r] == SQL_ROW_NOROW) continue;
      // The last block can overshoot: with a limit of 250 and blocks of 100, the third block gives
      // only 50 rows.
      if (maxRows != 0 && result.Rows.size() >= maxRows) break;
      row.clear();
      for (std::size_t c = 0; c < columns.size(); ++c) {
        const Column& column = columns[c];
        const SQLLEN indicator = buffers[c].Indicators[r];
        // Values of a column lie Width bytes apart, so with a width of 42, row 3 starts at byte
        // 126.
        const unsigned char* bytes = buffers[c].Data.data() + r * column.Width;
        if (indicator == SQL_NULL_DATA) {
          row.push_back(Variant::Null());
        } else if (column.How == Transfer::Text) {
          // The indicator is the full length in bytes without the NUL. A width of 42 holds 40
          // bytes of text, and a longer value was cut by the driver, so it raises an error instead
          // of being stored short.
          if (indicator == SQL_NO_TOTAL ||
              indicator > static_cast<SQLLEN>(column.Width - sizeof(SQLWCHAR))) {
            RaiseTruncated(column);
          }
          std::basic_string<SQLWCHAR> units(static_cast<std::size_t>(indicator) / sizeof(SQLWCHAR),
                                            SQLWCHAR{});
          std::memcpy(units.data(), bytes, units.size() * sizeof(SQLWCHAR));
          row.push_back(Variant::String(FromWide(units.data(), units.size())));
        } else {
          row.push_back(FixedValue(column, bytes));
        }
        InFieldKind(row.back(), column);
      }
      result.Rows.Append(row);
    }
    // A rowset short of full is the last: asking again would only cost a
    // round trip to hear that nothing follows.
    if (fetched < rows) break;
  }
}

}  // namespace

ColumnDesc DescribeColumn(std::string name, SQLSMALLINT sqlType, SQLULEN size,
                          SQLSMALLINT decimalDigits) {
  ColumnDesc desc;
  desc.Name = std::move(name);
  // Capped at 2^30 so that the very large sizes drivers may report for unbounded columns still fit
  // an int.
  const int clampedSize = static_cast<int>(std::min<SQLULEN>(size, 1u << 30));
  switch (sqlType) {
    case SQL_DECIMAL:
    case SQL_NUMERIC:
      // As the embedded engine types NUMBER(p,s): beyond 18 digits, or
      // without a precision, the large decimal.
      desc.Precision = clampedSize;
      desc.Scale = std::max<int>(decimalDigits, 0);
      // NUMERIC(12,2) becomes BCD; NUMERIC(38,0) and a precision of 0 become FmtBCD. TransferOf
      // then reads BCD with scale 0 as an integer and everything else here as a double.
      desc.Type = desc.Precision > 0 && desc.Precision <= 18 ? DataType::BCD : DataType::FmtBCD;
      break;
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_BIT:
      desc.Type = DataType::Int16;
      break;
    case SQL_INTEGER:
      desc.Type = DataType::Int32;
      break;
    case SQL_BIGINT:
      desc.Type = DataType::Int64;
      break;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
      desc.Type = DataType::Double;
      break;
    // Dates, times and timestamps share one type here; TransferOf looks at the ODBC type again to
    // separate the times.
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TIMESTAMP:
      desc.Type = DataType::DateTime;
      break;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
      desc.Type = DataType::Blob;
      break;
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
      desc.Type = DataType::WideString;
      desc.Size = clampedSize;
      break;
    default:
      // Character types, and anything else read as its text.
      desc.Type = DataType::AnsiString;
      desc.Size = clampedSize;
      break;
  }
  return desc;
}

ResultSet FetchResult(SQLHSTMT statement, std::size_t maxRows, const MapRules& rules,
                      const RaiseFromStatement& raise, RoundTrips& trips) {
  SQLSMALLINT count = 0;
  Check(SQLNumResultCols(statement, &count), raise);
  ResultSet result;
  // A statement that yields no columns, such as an update, gives an empty result without any
  // fetch.
  if (count <= 0) return result;
  const std::vector<Column> columns = Describe(statement, count, rules, raise);
  // Filled before any row is read, because FetchByBlocks sizes its blocks from result.Columns.
  for (const Column& column : columns)
    result.Columns.push_back(column.Desc);
  // A single long column sends the whole result down the row path, since its values have no fixed
  // width to bind and must be read with SQLGetData.
  const bool anyLong =
      std::any_of(columns.begin(), columns.end(), [](const Column& c) { return c.Long; });
  if (anyLong) {
    FetchByRows(statement, columns, maxRows, result, raise, trips);
  } else {
    FetchByBlocks(statement, columns, maxRows, result, raise, trips);
  }
  return result;
}

}  // namespace r10::db::odbc
