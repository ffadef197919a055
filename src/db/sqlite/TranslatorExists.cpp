// `x IN (SELECT c FROM t WHERE w)` as `EXISTS (SELECT 1 FROM t WHERE (w) AND
// (x) = c)`, where only whether the test is true counts. SQLite builds the
// list of every c of t once per run of the statement; for a legend read per
// chamber opening over a scratch list of one row per half carcass, that list
// was most of the statement. EXISTS probes t's index per outer row instead.
//
// The two agree: IN compares x with c as `x = c` does (affinity and x's
// collating sequence); both are true exactly when some c equals x, and where
// IN would give NULL (x NULL, or a NULL c and no match) EXISTS gives FALSE,
// which a WHERE, and an AND or OR under it, takes alike.
#include <algorithm>

#include "db/sqlite/TranslatorImpl.h"
#include "platform/Text.h"

namespace r10::db::sqlite::detail {
namespace {

bool IsColumnOf(const Expr& e, const Source& src) {
  if (e.Kind != ExprKind::Column || e.OuterMarker) return false;
  if (e.Ident.Parts.size() > 2) return false;
  if (e.Ident.Parts.size() == 2 && e.Ident.CanonicalPart(0) != src.Alias) return false;
  const std::string name = e.Ident.CanonicalPart(e.Ident.Parts.size() - 1);
  return std::any_of(src.Columns.begin(), src.Columns.end(),
                     [&](const OutputColumn& c) { return platform::SameText(c.Name, name); });
}

// Whether `x`, written inside the subquery, still names what it names
// outside: none of its columns may be taken for one of the subquery's table.
bool MeansTheSameInside(const Expr& x, const Source& inner) {
  if (x.Sub || x.Over) return false;
  if (x.Kind == ExprKind::Column) {
    if (x.Ident.Parts.size() == 1) {
      const std::string name = x.Ident.CanonicalPart(0);
      if (std::any_of(inner.Columns.begin(), inner.Columns.end(),
                      [&](const OutputColumn& c) { return platform::SameText(c.Name, name); }))
        return false;
    } else if (x.Ident.CanonicalPart(0) == inner.Alias) {
      return false;
    }
  }
  return std::all_of(x.Args.begin(), x.Args.end(),
                     [&](const ExprPtr& arg) { return !arg || MeansTheSameInside(*arg, inner); });
}

}  // namespace

std::optional<std::string> Translator::InAsExists(const Expr& e, const Scope* scope) {
  Query& q = *e.Sub;
  if (q.Cores.size() != 1 || !q.OrderBy.empty()) return std::nullopt;
  SelectCore& core = q.Cores[0];
  if (!core.GroupBy.empty() || core.Having || core.From.size() != 1 || core.Items.size() != 1)
    return std::nullopt;
  TableRef& ref = core.From[0];
  const SelectItem& item = core.Items[0];
  if (ref.View || ref.On || item.Star || !item.Value) return std::nullopt;
  const Scope sub = CoreScope(core, scope);
  const Source& src = sub.Sources[0];
  if (src.Table.empty() || !src.Known || !IsColumnOf(*item.Value, src) ||
      !catalog_.IsSessionTable(src.Table) || !MeansTheSameInside(*e.Args[0], src)) {
    return std::nullopt;
  }

  // The subquery's columns fixed by `column = constant` conjuncts.
  std::vector<std::string> fixed;
  std::vector<Expr*> conjuncts;
  if (core.Where) SplitAnd(*core.Where, conjuncts);
  for (const Expr* c : conjuncts) {
    while (c->Kind == ExprKind::Paren)
      c = c->Args[0].get();
    if (c->Kind != ExprKind::Binary || c->Text != "=") continue;
    for (int side = 0; side < 2; ++side) {
      const Expr& column = *c->Args[side];
      const ExprKind other = c->Args[1 - side]->Kind;
      if (IsColumnOf(column, src) &&
          (other == ExprKind::Number || other == ExprKind::String || other == ExprKind::Param)) {
        fixed.push_back(column.Ident.CanonicalPart(column.Ident.Parts.size() - 1));
      }
    }
  }
  const std::string listed = item.Value->Ident.CanonicalPart(item.Value->Ident.Parts.size() - 1);
  const auto same = [](const std::string& a, const std::string& b) {
    return platform::SameText(a, b);
  };
  bool probed = false;
  for (const std::vector<std::string>& index : catalog_.TableIndexes(src.Table)) {
    if (index.empty()) continue;
    const bool leadsFixed = std::any_of(fixed.begin(), fixed.end(),
                                        [&](const std::string& f) { return same(f, index[0]); });
    probed = probed || same(index[0], listed) ||
             (leadsFixed && index.size() > 1 && same(index[1], listed));
  }
  if (!probed) return std::nullopt;

  // Emitted in the order IN emits them: parameters keep their numbers.
  const std::string value = EmitExpr(*e.Args[0], scope);
  std::string sql = "EXISTS (SELECT 1 FROM " + EmitTableRef(ref, src, scope) + " WHERE ";
  if (core.Where) sql += "(" + EmitExpr(*core.Where, &sub) + ") AND ";
  return sql + "(" + value + ") = " + EmitExpr(*item.Value, &sub) + ")";
}

}  // namespace r10::db::sqlite::detail
