// COUNT(*) over a whole partition, in a DISTINCT block, counted once per
// partition.
//
//   SELECT DISTINCT a, COUNT(*) OVER (PARTITION BY p) FROM f WHERE w
//
// becomes
//
//   WITH "r10 counts 1" AS MATERIALIZED
//     (SELECT p AS "k1", count(*) AS "n" FROM f WHERE w GROUP BY 1)
//   SELECT DISTINCT a, (SELECT "n" FROM "r10 counts 1" WHERE "k1" IS p) FROM f WHERE w
//
// The window's partition holds the rows of f and w whose p is the row's, so
// its count is that key's count in the table; GROUP BY and IS, like PARTITION
// BY, take NULLs as one key. The two readings of f and w see the same rows
// only when nothing in them can answer differently the second time, so the
// block is read twice only when it reads plain tables, through built-in
// functions, without the clock.
#include "db/sqlite/TranslatorImpl.h"

namespace r10::db::sqlite::detail {

bool Translator::CountsPartitionsOnce(const SelectCore& core, const Scope* outer,
                                      bool alone) const {
  // A WITH leads a whole query of the statement's own: not a correlated
  // block, not one branch of a UNION, not the query of an INSERT.
  if (!countsAllowed_ || outer || !alone || !core.Distinct || !core.GroupBy.empty() ||
      core.Having) {
    return false;
  }
  for (const SelectItem& item : core.Items) {
    // An aggregate without a window makes the block one group.
    if (item.Value && AggregatesRows(*item.Value, false)) return false;
  }
  for (const TableRef& ref : core.From) {
    if (ref.View || (ref.On && !Repeatable(*ref.On))) return false;
  }
  return !core.Where || Repeatable(*core.Where);
}

bool Translator::Repeatable(const Expr& e) const {
  switch (e.Kind) {
    case ExprKind::Keyword:
      if (e.Text == "SYSDATE") return false;
      break;
    case ExprKind::Column:
      // A bare name may be a registered function called without parentheses.
      if (e.Ident.Parts.size() > 1 && catalog_.FindFunction(e.Ident.Canonical())) return false;
      break;
    case ExprKind::Function:
      if (e.Over || catalog_.FindFunction(e.Ident.Canonical())) return false;
      break;
    default:
      break;
  }
  for (const ExprPtr& arg : e.Args) {
    if (arg && !Repeatable(*arg)) return false;
  }
  return !e.Sub || Repeatable(*e.Sub);
}

bool Translator::Repeatable(const Query& q) const {
  for (const SelectCore& core : q.Cores) {
    if (!Repeatable(core)) return false;
  }
  for (const OrderItem& order : q.OrderBy) {
    if (!Repeatable(*order.Value)) return false;
  }
  return true;
}

bool Translator::Repeatable(const SelectCore& core) const {
  for (const SelectItem& item : core.Items) {
    if (item.Value && !Repeatable(*item.Value)) return false;
  }
  for (const TableRef& ref : core.From) {
    if ((ref.View && !Repeatable(*ref.View)) || (ref.On && !Repeatable(*ref.On))) return false;
  }
  for (const ExprPtr& group : core.GroupBy) {
    if (!Repeatable(*group)) return false;
  }
  return (!core.Where || Repeatable(*core.Where)) && (!core.Having || Repeatable(*core.Having));
}

bool Translator::WholePartitionCount(const Expr& e, const Scope* scope) {
  if (!e.Over || e.Distinct || e.Ident.Canonical() != "COUNT" || e.Args.size() != 1 ||
      e.Args[0]->Kind != ExprKind::Star || e.Over->PartitionBy.empty()) {
    return false;
  }
  for (const ExprPtr& part : e.Over->PartitionBy) {
    if (!Repeatable(*part)) return false;
  }
  return e.Over->OrderBy.empty() || OrderedByItsPartition(e, scope);
}

std::string Translator::CountOverPartition(const Expr& e, const Scope* scope) {
  PartitionCount count;
  count.Name = "r10 counts " + std::to_string(++partitionCountsMade_);
  std::string sql = "(SELECT \"n\" FROM " + Quote(count.Name) + " WHERE ";
  for (std::size_t i = 0; i < e.Over->PartitionBy.size(); ++i) {
    count.Keys.push_back(EmitExpr(*e.Over->PartitionBy[i], scope));
    if (i) sql += " AND ";
    sql += "\"k" + std::to_string(i + 1) + "\" IS " + count.Keys.back();
  }
  partitionCounts_->push_back(std::move(count));
  return sql + ")";
}

std::string Translator::PartitionCountsTable(const std::vector<PartitionCount>& counts,
                                             const std::string& fromWhere) {
  std::string sql = "WITH ";
  for (std::size_t c = 0; c < counts.size(); ++c) {
    if (c) sql += ", ";
    sql += Quote(counts[c].Name) + " AS MATERIALIZED (SELECT ";
    std::string groups;
    for (std::size_t i = 0; i < counts[c].Keys.size(); ++i) {
      const std::string position = std::to_string(i + 1);
      sql += counts[c].Keys[i] + " AS \"k" + position + "\", ";
      groups += (i ? ", " : "") + position;
    }
    sql += "count(*) AS \"n\"" + fromWhere + " GROUP BY " + groups + ")";
  }
  return sql + " ";
}

}  // namespace r10::db::sqlite::detail
