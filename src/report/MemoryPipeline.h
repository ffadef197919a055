// A pipeline over rows held in memory: for tests, examples and any caller
// that already has its records.
#pragma once

#include <string>
#include <vector>

#include "report/Pipeline.h"

namespace r10::report {

class MemoryPipeline : public Pipeline {
 public:
  using Row = std::vector<Value>;

  explicit MemoryPipeline(std::vector<std::string> fields, std::vector<Row> rows = {});

  void AddRow(Row row);
  void SetRows(std::vector<Row> rows);
  // Closes the source (as a data set's Close does), keeping its rows.
  void Close() { open_ = false; }
  int OpenCount() const { return openCount_; }

  bool IsOpen() const override { return open_; }
  void Open() override;
  void First() override;
  void Next() override;
  void Prior() override;
  bool Eof() const override { return eof_; }
  bool IsEmpty() const override { return rows_.empty(); }
  Value FieldValue(std::string_view field) const override;

 private:
  std::vector<std::string> fields_;
  std::vector<Row> rows_;
  std::size_t current_ = 0;
  bool eof_ = true;
  bool open_ = false;
  int openCount_ = 0;
};

}  // namespace r10::report
