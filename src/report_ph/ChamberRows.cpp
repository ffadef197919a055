/*
 * Merges the rows of several sources into one held set. Both Add methods work alike: TakeColumns
 * adopts the columns of the first source, RowsOf copies the source's rows into that shape, the
 * merge runs on local copies, and Load replaces the whole content at the end. A missing quantity,
 * state or sort column skips its step instead of raising. Clear must come between chambers, or
 * their rows would mix.
 */
#include "report_ph/ChamberRows.h"

#include <algorithm>

#include "platform/Text.h"

namespace r10::report_ph {
namespace {

// Returns defs.size() when no column has the name, so a result has to be tested against the size
// before it is used as an index.
std::size_t IndexOf(const std::vector<db::FieldDef>& defs, const std::string& name) {
  for (std::size_t i = 0; i < defs.size(); ++i)
    if (platform::SameText(defs[i].Name, name)) return i;
  return defs.size();
}

}  // namespace

// Drops the columns along with the rows, so that TakeColumns adopts those of the next source.
void ChamberRows::Clear() {
  Load(std::vector<db::FieldDef>{}, std::vector<std::vector<db::Variant>>{});
}

bool ChamberRows::TakeColumns(db::RowSet& source) {
  if (!source.Active() || source.FieldCount() == 0) return false;
  // Columns once held stay. Later sources are read by position, so they must list the same columns
  // in the same order.
  if (!Defs().empty()) return true;
  std::vector<db::FieldDef> defs;
  for (std::size_t i = 0; i < source.FieldCount(); ++i) {
    const db::Field& field = source.Fields(i);
    db::FieldDef def;
    def.Name = field.FieldName();
    def.Type = field.DataType();
    def.Size = field.Size();
    def.Precision = field.Precision();
    def.Scale = field.Scale();
    defs.push_back(std::move(def));
  }
  Load(std::move(defs), db::PackedRows{});
  return true;
}

std::vector<std::vector<db::Variant>> ChamberRows::RowsOf(db::RowSet& source) const {
  std::vector<std::vector<db::Variant>> rows;
  const std::size_t count = std::min(source.FieldCount(), Defs().size());
  for (source.First(); !source.Eof(); source.Next()) {
    // Sized by the held columns, which may outnumber the source's: with 5 held and 4 in the
    // source, the fifth cell stays null.
    std::vector<db::Variant> row(Defs().size(), db::Variant::Null());
    for (std::size_t i = 0; i < count; ++i)
      row[i] = source.Fields(i).Value();
    rows.push_back(std::move(row));
  }
  source.First();
  return rows;
}

void ChamberRows::AddSummed(db::RowSet& source, const std::string& quantity,
                            const std::string& total) {
  if (!TakeColumns(source)) return;
  std::vector<db::FieldDef> defs = Defs();
  std::vector<std::vector<db::Variant>> rows = Rows();
  const std::size_t q = IndexOf(defs, quantity), t = IndexOf(defs, total);
  const auto number = [](const db::Variant& v) { return v.IsNumeric() ? v.AsFloat() : 0.0; };
  for (std::vector<db::Variant>& row : RowsOf(source)) {
    const auto same = [&](const std::vector<db::Variant>& held) {
      // The quantity is skipped because it is what gets added, the total because it is rewritten
      // below.
      for (std::size_t i = 0; i < row.size(); ++i)
        if (i != q && i != t && !(held[i] == row[i])) return false;
      return true;
    };
    const auto it = std::find_if(rows.begin(), rows.end(), same);
    // A held 10 and an incoming 5 become 15; a value that is not numeric counts as 0. Without a
    // quantity column a matching row is dropped and the held one stays as it is.
    if (it != rows.end() && q < defs.size()) {
      (*it)[q] =
          db::ConvertForField(db::Variant::Double(number((*it)[q]) + number(row[q])), defs[q].Type);
    } else if (it == rows.end()) {
      rows.push_back(std::move(row));
    }
  }
  // Summed only after the merge, so rows of 15 and 7 both get the total 22, whatever total they
  // came with.
  if (q < defs.size() && t < defs.size()) {
    double sum = 0;
    for (const auto& row : rows)
      sum += number(row[q]);
    for (auto& row : rows)
      row[t] = db::ConvertForField(db::Variant::Double(sum), defs[t].Type);
  }
  Load(std::move(defs), std::move(rows));
}

void ChamberRows::AddDistinctByState(db::RowSet& source, const std::string& orderBy,
                                     const std::string& state, const std::string& heading) {
  if (!TakeColumns(source)) return;
  std::vector<db::FieldDef> defs = Defs();
  if (IndexOf(defs, heading) == defs.size()) {
    db::FieldDef def;
    def.Name = heading;
    def.Type = db::FieldType::Integer;
    defs.push_back(std::move(def));
    // Loaded at once because RowsOf sizes its rows by Defs(); without the new column, row[h] would
    // lie past their end.
    Load(defs, Rows());
  }
  const std::size_t h = IndexOf(defs, heading);
  const std::size_t s = IndexOf(defs, state);
  const std::size_t key = IndexOf(defs, orderBy);
  // The rows held so far by state, in the order the states came, without
  // their heading rows.
  std::vector<std::pair<db::Variant, std::vector<std::vector<db::Variant>>>> states;
  const auto add = [&](std::vector<db::Variant> row) {
    // Set before the comparison, since a row fresh from RowsOf has null here while the held ones
    // have 0.
    row[h] = db::Variant::Integer(0);
    const db::Variant value = s < row.size() ? row[s] : db::Variant::Null();
    auto it = std::find_if(states.begin(), states.end(),
                           [&](const auto& held) { return held.first == value; });
    if (it == states.end()) it = states.insert(states.end(), {value, {}});
    if (std::find(it->second.begin(), it->second.end(), row) == it->second.end())
      it->second.push_back(std::move(row));
  };
  // Heading rows are left out and rebuilt below, because a new row may sort ahead of the one they
  // copied.
  for (std::vector<db::Variant>& row : Rows())
    if (!(row[h] == db::Variant::Integer(1))) add(std::move(row));
  for (std::vector<db::Variant>& row : RowsOf(source))
    add(std::move(row));
  std::vector<std::vector<db::Variant>> rows;
  for (auto& [value, held] : states) {
    SortBy(held, key);
    // Output already present means an earlier state was written. States of 2 and 3 rows give 2 + 1
    // + 3 = 6 rows.
    if (!rows.empty() && !held.empty()) {
      std::vector<db::Variant> lead = held.front();
      lead[h] = db::Variant::Integer(1);
      rows.push_back(std::move(lead));
    }
    for (auto& row : held)
      rows.push_back(std::move(row));
  }
  Load(std::move(defs), std::move(rows));
}

void ChamberRows::SortBy(std::vector<std::vector<db::Variant>>& rows, std::size_t key) {
  // A sort column that does not exist leaves the rows in the order they came.
  if (rows.empty() || key >= rows.front().size()) return;
  // Nulls last, as the server orders them ascending.
  std::stable_sort(rows.begin(), rows.end(), [key](const auto& a, const auto& b) {
    if (a[key].IsEmptyOrNull() || b[key].IsEmptyOrNull())
      return !a[key].IsEmptyOrNull() && b[key].IsEmptyOrNull();
    // Numbers compare by value, so 9 comes before 10; as text it would come after.
    if (a[key].IsNumeric() && b[key].IsNumeric()) return a[key].AsFloat() < b[key].AsFloat();
    return a[key].AsString() < b[key].AsString();
  });
}

}  // namespace r10::report_ph
