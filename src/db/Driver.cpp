#include "db/Driver.h"

#include "platform/Error.h"

namespace r10::db {

void ParamRows::Append(const ParamValues& row, IfFails onFailure) {
  if (Values.empty() && Names.empty()) {
    Names.reserve(row.size());
    for (const ParamValue& param : row)
      Names.push_back(param.Name);
  }
  std::vector<Variant> values;
  values.reserve(row.size());
  for (const ParamValue& param : row)
    values.push_back(param.Value);
  Values.Append(values);
  OnFailure.push_back(onFailure);
}

void ParamRows::RowInto(std::size_t index, ParamValues& out) const {
  std::vector<Variant> values;
  Values.RowInto(index, values);
  out.resize(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (out[i].Name != Names[i]) out[i].Name = Names[i];
    out[i].Value = std::move(values[i]);
  }
}

BatchResult DriverConnection::ExecuteBatch(std::string_view sql, const ParamRows& rows) {
  BatchResult result;
  ParamValues values;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    rows.RowInto(row, values);
    try {
      Execute(sql, values);
    } catch (const Error& error) {
      if (Lost()) throw;
      if (rows.OnFailure[row] == IfFails::Skip) {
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
