// Many rows of parameter values bound at once, an array per marker (ODBC's
// column-wise parameter binding), so that a list's rows reach the server in
// one execution instead of one each. Each marker's values share one ODBC type
// chosen as a single row's binding would choose it (BoundParams); rows whose
// values cannot share one (kinds that differ from row to row, long texts,
// blobs, currency) are left to be sent one at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "db/Driver.h"
#include "db/odbc/OdbcApi.h"

namespace r10::db::odbc {

class ParamArrays {
 public:
  // Chooses each marker's type and width over all of `rows`; false when
  // they cannot be bound as arrays. Raises r10::Error for a marker without
  // a value.
  bool Plan(const std::vector<std::string>& markers, const ParamRows& rows);
  // Rows an execution takes, so that its buffers stay about `budget` bytes.
  std::size_t RowsPer(std::size_t budget) const;
  // Fills the buffers with rows [first, first + count) and binds them.
  // Returns the failing SQLRETURN, or SQL_SUCCESS.
  SQLRETURN Bind(SQLHSTMT statement, const ParamRows& rows, std::size_t first, std::size_t count);

 private:
  enum class Transfer { Null, Integer32, Integer64, Real, Stamp, Text };
  struct Column {
    std::size_t Value = 0;  // the value's place in a row
    Transfer How = Transfer::Null;
    SQLSMALLINT SqlType = SQL_VARCHAR;
    std::size_t Width = 0;  // bytes per row
    bool Milliseconds = false;
    std::vector<unsigned char> Data;
    std::vector<SQLLEN> Indicators;
  };
  std::vector<Column> columns_;
};

}  // namespace r10::db::odbc
