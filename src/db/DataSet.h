// An in-memory client data set fed by a query acting as its provider: all
// rows of the last open, navigation, and edits that stay in memory (nothing
// is ever written back to the database).
#pragma once

#include "db/Query.h"
#include "db/RowSet.h"

namespace r10::db {

class DataSet : public RowSet {
 public:
  explicit DataSet(Query& provider) : provider_(provider) {}

  Query& Provider() { return provider_; }

  // Runs the provider's statement with its current parameters and takes its
  // rows; the provider is closed again. Opening an open data set does nothing.
  void Open();
  void Close();

  bool Editing() const override { return editing_; }
  // Copies the current row into an edit buffer; raises on an empty set.
  void Edit();
  // Stores the edit buffer into the current row.
  void Post();
  void Cancel();

 private:
  Query& provider_;
  bool editing_ = false;
};

}  // namespace r10::db
