/*
 * Walks rows held in memory with a cursor that stays on a real row: stepping past the last one
 * only raises the end flag. Rows enter through one width check, and values are read by field name
 * once Open has rewound the cursor.
 */
#include "report/MemoryPipeline.h"

#include <utility>

#include "platform/Error.h"
#include "platform/Text.h"

namespace r10::report {

MemoryPipeline::MemoryPipeline(std::vector<std::string> fields, std::vector<Row> rows)
    : fields_(std::move(fields)) {
  SetRows(std::move(rows));
}

void MemoryPipeline::AddRow(Row row) {
  if (row.size() != fields_.size()) throw Error("Registro com número de campos errado.");
  rows_.push_back(std::move(row));
}

void MemoryPipeline::SetRows(std::vector<Row> rows) {
  rows_.clear();
  for (Row& row : rows)
    AddRow(std::move(row));
  current_ = 0;
  eof_ = rows_.empty();
}

void MemoryPipeline::Open() {
  open_ = true;
  ++openCount_;
  First();
}

void MemoryPipeline::First() {
  current_ = 0;
  eof_ = rows_.empty();
}

void MemoryPipeline::Next() {
  // On the last of 3 rows current_ stays 2, so FieldValue still reads that row; adding 1, not
  // subtracting it from size(), keeps this right with no rows.
  if (current_ + 1 < rows_.size()) {
    ++current_;
  } else {
    eof_ = true;
  }
}

void MemoryPipeline::Prior() {
  if (current_ > 0) --current_;
  eof_ = rows_.empty();
}

Value MemoryPipeline::FieldValue(std::string_view field) const {
  if (!open_ || rows_.empty()) throw Error("Conjunto de dados fechado ou vazio.");
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (platform::SameText(fields_[i], field)) return rows_[current_][i];
  }
  throw Error("Campo '" + std::string(field) + "' não encontrado.");
}

}  // namespace r10::report
