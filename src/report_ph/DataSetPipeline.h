// The report engine's cursor over a data set of the db layer: the engine
// walks the data set's own rows, so a band handler that closes and re-opens
// the data set with new parameters is seen by the next band that prints.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "report/Pipeline.h"

namespace r10::db {
class DataSet;
class Query;
class RowSet;
}  // namespace r10::db

namespace r10::report_ph {

class DataSetPipeline : public report::Pipeline {
 public:
  // Opens the client data set (through its provider) when it is closed.
  explicit DataSetPipeline(db::DataSet& dataSet);
  // Opens the query itself when it is closed.
  explicit DataSetPipeline(db::Query& query);
  // Any row set, with the action that opens it.
  DataSetPipeline(db::RowSet& rows, std::function<void()> open);

  bool IsOpen() const override;
  void Open() override;
  void First() override;
  void Next() override;
  void Prior() override;
  bool Eof() const override;
  bool IsEmpty() const override;
  // Numbers (integers and decimals included) as numbers, dates and stamps as
  // dates, strings as text, null as null; a blob as its bytes, taken as text
  // (memo columns). Raises for an unknown field or a closed or empty source.
  report::Value FieldValue(std::string_view field) const override;

 private:
  std::size_t IndexOf(std::string_view field) const;

  db::RowSet& rows_;
  std::function<void()> open_;
  // Field lookups by the names the engine asks for, checked against the
  // current field list on every use (a re-open may change the columns).
  mutable std::vector<std::pair<std::string, std::size_t>> lookups_;
};

}  // namespace r10::report_ph
