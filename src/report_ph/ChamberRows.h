// The rows a chamber's totals and pH legend print, gathered over every
// opening the chamber lists. Their statements answer one opening at a time;
// a chamber opened twice on the date lists the rows of both openings, so its
// totals and legend must cover both.
#pragma once

#include <string>

#include "db/RowSet.h"

namespace r10::report_ph {

class ChamberRows : public db::RowSet {
 public:
  // Empty and open: a new chamber.
  void Clear();

  // Adds an opening's totals: a row whose columns other than `quantity` and
  // `total` equal a held row's adds its quantity to it; others are appended.
  // Every row's `total` becomes the sum of all quantities.
  void AddSummed(db::RowSet& source, const std::string& quantity, const std::string& total);

  // Adds an opening's rows not held yet (equal in every column), kept in the
  // order of `orderBy` (stable: equal keys in the order they came).
  void AddDistinct(db::RowSet& source, const std::string& orderBy);

 private:
  // Takes the source's columns when nothing is held yet; false when the
  // source has none.
  bool TakeColumns(db::RowSet& source);
  std::vector<std::vector<db::Variant>> RowsOf(db::RowSet& source) const;
};

}  // namespace r10::report_ph
