// Parameter values bound onto a statement's positional markers, each in the
// ODBC type its kind asks for: whole numbers as integers, currency as exact
// decimals, other numbers as doubles, dates as timestamps, text as UTF-16 (8-bit strings to
// character columns, 16-bit ones to national character columns), blobs as binary, and NULL. The
// buffers live as long as this object.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "db/Driver.h"
#include "db/odbc/OdbcApi.h"

namespace r10::db::odbc {

// A currency value as the decimal text bound for it ("-12.3400"); raises
// r10::Error naming the parameter when it is out of the currency's range.
std::string CurrencyText(double value, std::string_view name);

class BoundParams {
 public:
  // Binds the value of the parameter each marker names (names compare
  // without regard to case). Returns the failing SQLRETURN, or SQL_SUCCESS.
  // Raises r10::Error for a name without a value or a kind no database takes.
  SQLRETURN Bind(SQLHSTMT statement, const std::vector<std::string>& markers,
                 const ParamValues& params);

 private:
  struct Buffer {
    SQLLEN Indicator = 0;
    std::int64_t Integer = 0;
    std::int32_t Integer32 = 0;
    double Real = 0;
    SQL_TIMESTAMP_STRUCT Stamp{};
    WideText Text;
    std::vector<std::uint8_t> Binary;
  };
  // A deque: binding one more never moves the buffers already bound.
  std::deque<Buffer> buffers_;
};

}  // namespace r10::db::odbc
