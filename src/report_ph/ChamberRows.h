// The rows a chamber's totals and pH legend print, gathered over every
// opening the chamber lists. Their statements answer one opening at a time;
// a chamber opened twice on the date lists the rows of both openings, so its
// totals and legend must cover both.
#pragma once

#include <string>

#include "db/RowSet.h"

namespace r10::report_ph {

// The column of a chamber's legend that marks the heading row of each of its
// maturation states after the first (its openings differ).
inline constexpr const char* kCabecalhoLegenda = "CABECALHO_LEGENDA";

class ChamberRows : public db::RowSet {
 public:
  // Empty and open: a new chamber.
  void Clear();

  // Adds an opening's totals: a row whose columns other than `quantity` and
  // `total` equal a held row's adds its quantity to it; others are appended.
  // Every row's `total` becomes the sum of all quantities.
  void AddSummed(db::RowSet& source, const std::string& quantity, const std::string& total);

  // Adds an opening's rows not held yet (equal in every column), in states
  // (`state`: the legend's maturation): the rows of each state together, the
  // states in the order they came, each in the order of `orderBy` (stable:
  // equal keys in the order they came). Every state after the first
  // is led by a heading row: a copy of its first row with `heading` 1 (a
  // column of this set's own, 0 in every other row).
  void AddDistinctByState(db::RowSet& source, const std::string& orderBy, const std::string& state,
                          const std::string& heading);

 private:
  // Takes the source's columns when nothing is held yet; false when the
  // source has none.
  bool TakeColumns(db::RowSet& source);
  std::vector<std::vector<db::Variant>> RowsOf(db::RowSet& source) const;
  static void SortBy(std::vector<std::vector<db::Variant>>& rows, std::size_t key);
};

}  // namespace r10::report_ph
