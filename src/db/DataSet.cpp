/*
 * Takes a query's rows into memory and closes the query, so navigation and edits work on the set's
 * own rows.
 */
#include "db/DataSet.h"

#include "platform/Error.h"

namespace r10::db {

void DataSet::Open() {
  if (Active()) return;
  // A provider left open is closed first, so its statement runs afresh.
  provider_.Close();
  provider_.Open();
  // The provider's rows move over: it is closed right after anyway.
  RowSet& source = provider_;
  std::vector<FieldDef> defs = source.defs_;
  PackedRows rows = std::move(source.rows_);
  provider_.Close();
  Load(std::move(defs), std::move(rows));
}

void DataSet::Close() {
  editing_ = false;
  Unload();
}

void DataSet::Edit() {
  if (editing_) return;
  if (!Active() || IsEmpty()) throw Error("Cannot perform this operation on an empty dataset");
  editBuffer_ = CurrentValues();
  editing_ = true;
}

void DataSet::Post() {
  if (!editing_) return;
  // Comes before editing_ is cleared, so an error here leaves the edit open.
  ReplaceCurrentRow(editBuffer_);
  editBuffer_.clear();
  editing_ = false;
}

void DataSet::Cancel() {
  editBuffer_.clear();
  editing_ = false;
}

}  // namespace r10::db
