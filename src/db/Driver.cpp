/*
 * Runs a batch one row at a time through Execute and sorts each failure into skipped, stopping or
 * fatal.
 */
#include "db/Driver.h"

#include "platform/Error.h"

namespace r10::db {

BatchResult DriverConnection::ExecuteBatch(std::string_view sql, const ParamRows& rows) {
  BatchResult result;
  ParamValues values;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    rows.RowInto(row, values);
    try {
      Execute(sql, values);
    } catch (const Error& error) {
      // A broken link is not the row's own failure, so it raises even for a row marked Skip.
      if (Lost()) throw;
      if (rows.OnFailure(row) == IfFails::Skip) {
        result.Skipped.push_back({row, error.what()});
        continue;
      }
      result.Stopped = BatchFailure{row, error.what()};
      break;
    }
  }
  return result;
}

}  // namespace r10::db
