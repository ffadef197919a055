// Reading a result: its columns described in the data-access layer's types
// (so the connection's map rules see precision and scale as the server
// reports them), then its rows, hundreds per call, or one at a time with
// long values (large text, binary) read in chunks. Blocks are sized by
// bytes (db/RoundTrips.h), bound column by column.
#pragma once

#include <cstddef>
#include <functional>

#include "db/Driver.h"
#include "db/odbc/OdbcApi.h"

namespace r10::db::odbc {

// Raises r10::Error from the statement's diagnostics; never returns.
using RaiseFromStatement = std::function<void()>;

// All rows of the statement's open cursor, or the first `maxRows` when that
// is not 0, each value in the kind of the field `rules` make of its column,
// counting each fetch call in `trips`. Leaves the statement without bound
// columns and with one-row fetches; the cursor stays for the caller to
// close.
ResultSet FetchResult(SQLHSTMT statement, std::size_t maxRows, const MapRules& rules,
                      const RaiseFromStatement& raise, RoundTrips& trips);

// The type a column of this ODBC description has in the layer.
ColumnDesc DescribeColumn(std::string name, SQLSMALLINT sqlType, SQLULEN size,
                          SQLSMALLINT decimalDigits);

}  // namespace r10::db::odbc
