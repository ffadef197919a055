// GROUP BY without aggregates, keys and select list alike: SELECT DISTINCT.
//
//   SELECT a, b FROM f GROUP BY a, b ORDER BY a
//
// becomes
//
//   SELECT DISTINCT a, b FROM f ORDER BY a, 1, 2
//
// Both give one row per distinct (a, b), NULLs alike. SQLite emits groups in
// the order of their keys and its sort keeps the order of rows that tie, so
// the keys' positions after the query's own order give the rows in the
// order they came before.
#include <algorithm>

#include "db/sqlite/TranslatorImpl.h"

namespace r10::db::sqlite::detail {
namespace {

bool SameExpr(const Expr& a, const Expr& b) {
  if (a.Kind != b.Kind || a.Text != b.Text || a.Ident.Canonical() != b.Ident.Canonical() ||
      a.OuterMarker != b.OuterMarker || a.Negated != b.Negated || a.Distinct != b.Distinct ||
      a.HasOperand != b.HasOperand || a.HasElse != b.HasElse || a.Args.size() != b.Args.size() ||
      a.Sub || b.Sub || a.Over || b.Over) {
    return false;
  }
  for (std::size_t i = 0; i < a.Args.size(); ++i) {
    if (!a.Args[i] || !b.Args[i] || !SameExpr(*a.Args[i], *b.Args[i])) return false;
  }
  return true;
}

}  // namespace

bool AggregatesRows(const Expr& e, bool windowsToo) {
  if (e.Kind == ExprKind::Function) {
    if (e.Over) {
      if (windowsToo) return true;
    } else {
      const std::string name = e.Ident.Canonical();
      if (name == "COUNT" || name == "SUM" || name == "AVG" ||
          ((name == "MIN" || name == "MAX") && e.Args.size() == 1)) {
        return true;
      }
    }
  }
  for (const ExprPtr& arg : e.Args) {
    if (arg && AggregatesRows(*arg, windowsToo)) return true;
  }
  return false;
}

bool Translator::GroupsAsDistinct(const Query& q, std::vector<std::size_t>& positions) {
  positions.clear();
  if (q.Cores.size() != 1) return false;
  const SelectCore& core = q.Cores[0];
  if (core.Distinct || core.GroupBy.empty() || core.Having) return false;
  for (const OrderItem& order : q.OrderBy) {
    if (AggregatesRows(*order.Value, true)) return false;
  }
  for (const SelectItem& item : core.Items) {
    if (!item.Value || AggregatesRows(*item.Value, true)) return false;
    const bool grouped =
        std::any_of(core.GroupBy.begin(), core.GroupBy.end(),
                    [&](const ExprPtr& key) { return SameExpr(*key, *item.Value); });
    if (!grouped) return false;
  }
  for (const ExprPtr& key : core.GroupBy) {
    // A number groups by that constant, not by a position.
    if (key->Kind == ExprKind::Number) return false;
    std::size_t position = 0;
    while (position < core.Items.size() && !SameExpr(*core.Items[position].Value, *key))
      ++position;
    if (position == core.Items.size()) return false;
    positions.push_back(position + 1);
  }
  return true;
}

}  // namespace r10::db::sqlite::detail
