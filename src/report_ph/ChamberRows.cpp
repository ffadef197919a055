#include "report_ph/ChamberRows.h"

#include <algorithm>

#include "platform/Text.h"

namespace r10::report_ph {
namespace {

std::size_t IndexOf(const std::vector<db::FieldDef>& defs, const std::string& name) {
  for (std::size_t i = 0; i < defs.size(); ++i)
    if (platform::SameText(defs[i].Name, name)) return i;
  return defs.size();
}

}  // namespace

void ChamberRows::Clear() {
  Load(std::vector<db::FieldDef>{}, std::vector<std::vector<db::Variant>>{});
}

bool ChamberRows::TakeColumns(db::RowSet& source) {
  if (!source.Active() || source.FieldCount() == 0) return false;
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
      for (std::size_t i = 0; i < row.size(); ++i)
        if (i != q && i != t && !(held[i] == row[i])) return false;
      return true;
    };
    const auto it = std::find_if(rows.begin(), rows.end(), same);
    if (it != rows.end() && q < defs.size()) {
      (*it)[q] =
          db::ConvertForField(db::Variant::Double(number((*it)[q]) + number(row[q])), defs[q].Type);
    } else if (it == rows.end()) {
      rows.push_back(std::move(row));
    }
  }
  if (q < defs.size() && t < defs.size()) {
    double sum = 0;
    for (const auto& row : rows)
      sum += number(row[q]);
    for (auto& row : rows)
      row[t] = db::ConvertForField(db::Variant::Double(sum), defs[t].Type);
  }
  Load(std::move(defs), std::move(rows));
}

void ChamberRows::AddDistinct(db::RowSet& source, const std::string& orderBy) {
  if (!TakeColumns(source)) return;
  std::vector<db::FieldDef> defs = Defs();
  std::vector<std::vector<db::Variant>> rows = Rows();
  for (std::vector<db::Variant>& row : RowsOf(source))
    if (std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(std::move(row));
  const std::size_t key = IndexOf(defs, orderBy);
  if (key < defs.size()) {
    // Nulls last, as the server orders them ascending.
    std::stable_sort(rows.begin(), rows.end(), [key](const auto& a, const auto& b) {
      if (a[key].IsEmptyOrNull() || b[key].IsEmptyOrNull())
        return !a[key].IsEmptyOrNull() && b[key].IsEmptyOrNull();
      if (a[key].IsNumeric() && b[key].IsNumeric()) return a[key].AsFloat() < b[key].AsFloat();
      return a[key].AsString() < b[key].AsString();
    });
  }
  Load(std::move(defs), std::move(rows));
}

}  // namespace r10::report_ph
