// Query blocks: select lists with Oracle's column names, FROM lists with (+) joins rewritten into
// LEFT JOINs, Oracle's NULL ordering.
#include <algorithm>

#include "db/sqlite/TranslatorImpl.h"
#include "platform/Error.h"

namespace r10::db::sqlite::detail {

// ---- emission ----
std::string Translator::EmitQuery(Query& q, const Scope* outer,
                                  std::vector<OutputColumn>* columns) {
  // A query inside a select item counts nothing for the block around it.
  std::vector<PartitionCount>* const enclosingCounts = partitionCounts_;
  partitionCounts_ = nullptr;
  std::string sql;
  std::vector<std::size_t> groups;
  // Decided before any text is written, because the answer changes both the block's SELECT and the
  // query's ORDER BY. It can only be true for a query of one block, so no branch of a UNION is
  // turned into a DISTINCT here.
  const bool distinct = GroupsAsDistinct(q, groups);
  for (std::size_t i = 0; i < q.Cores.size(); ++i) {
    if (i) sql += " " + q.Operators[i - 1] + " ";
    // Only the first branch fills the result columns, since it names the output of the whole
    // query.
    sql += EmitCore(q.Cores[i], outer, i == 0 ? columns : nullptr, q.Cores.size() == 1, distinct);
  }
  if (!q.OrderBy.empty()) {
    // ORDER BY sees the first branch's names (and, for a simple query, its
    // FROM list).
    Scope scope = CoreScope(q.Cores[0], outer);
    sql += " ORDER BY " + EmitOrder(q.OrderBy, q.Cores.size() == 1 ? &scope : outer);
  }
  // Key positions come after the query's own order and only break its ties: keys at 1 and 2 add ",
  // 1, 2" to a written ORDER BY, or " ORDER BY 1, 2" where there is none.
  for (std::size_t i = 0; i < groups.size(); ++i)
    sql += (i == 0 && q.OrderBy.empty() ? " ORDER BY " : ", ") + std::to_string(groups[i]);
  // Puts back the list of the block around this query, so that later parts of the same select item
  // can still add their counts.
  partitionCounts_ = enclosingCounts;
  return sql;
}

std::string Translator::EmitOrder(std::vector<OrderItem>& items, const Scope* scope) {
  std::string sql;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) sql += ", ";
    sql += EmitExpr(*items[i].Value, scope);
    sql += items[i].Descending ? " DESC" : " ASC";
    // Oracle sorts NULL above every value.
    const int nulls = items[i].Nulls ? items[i].Nulls : (items[i].Descending ? 1 : 2);
    // A written NULLS clause wins; otherwise 1 (first) goes with DESC and 2 (last) with ASC. It is
    // spelled out each time because SQLite by default takes NULL as smaller than every value.
    sql += nulls == 1 ? " NULLS FIRST" : " NULLS LAST";
  }
  return sql;
}

std::string Translator::EmitTableRef(TableRef& ref, const Source& src, const Scope* outer) {
  if (ref.View) {
    // The view is emitted against the enclosing scope, not this block's, so it cannot see its
    // siblings in the FROM list.
    std::string sql = "(" + EmitQuery(*ref.View, outer, nullptr) + ")";
    if (!ref.Alias.empty()) sql += " AS " + Quote(ref.Alias);
    return sql;
  }
  // Keeps a copy of the guards in force at this point, one entry per read. Tables inside a view
  // are recorded when the recursion reaches them.
  if (catalog_.IsSessionTable(src.Table)) sessionReads_.push_back(guards_);
  return SqliteTableName(src.Table) + " AS " + Quote(src.Alias);
}

std::string Translator::EmitCore(SelectCore& core, const Scope* outer,
                                 std::vector<OutputColumn>* columns, bool alone, bool distinct) {
  Scope scope = CoreScope(core, outer);
  // The counts this block's select list asks for.
  std::vector<PartitionCount> counts;
  const bool counting = CountsPartitionsOnce(core, outer, alone);
  std::string sql = core.Distinct || distinct ? "SELECT DISTINCT " : "SELECT ";

  // The FROM list, with (+) joins rewritten into LEFT JOINs.
  std::vector<Expr*> conjuncts;
  if (core.Where) SplitAnd(*core.Where, conjuncts);
  // Table numbers below index core.From and scope.Sources alike, so the two must stay in the same
  // order.
  const std::size_t n = core.From.size();
  // For each conjunct, the table whose ON takes it, or -1 when it stays in WHERE. With FROM a, b
  // WHERE a.id = b.id(+) AND a.x = 2, conjunct 0 gets 1 and conjunct 1 keeps -1, giving a LEFT
  // JOIN b ON (a.id = b.id) WHERE (a.x = 2).
  std::vector<int> optionalOf(conjuncts.size(), -1);
  std::vector<std::vector<std::size_t>> on(n);
  // deps[o][p] means that the ON of optional table o reads table p, so p has to be written before
  // o.
  std::vector<std::vector<bool>> deps(n, std::vector<bool>(n, false));
  std::vector<bool> optional(n, false);
  bool anyMarker = false;
  for (std::size_t c = 0; c < conjuncts.size(); ++c) {
    std::vector<std::size_t> marked;
    std::vector<std::size_t> plain;
    CollectMarkers(*conjuncts[c], scope, marked, plain, false);
    if (marked.empty()) continue;
    anyMarker = true;
    // Sorted first because std::unique drops only neighbouring duplicates; one table marked twice
    // in a predicate still counts as one.
    std::sort(marked.begin(), marked.end());
    marked.erase(std::unique(marked.begin(), marked.end()), marked.end());
    if (marked.size() > 1) {
      Fail("ORA-01468: a predicate may reference only one outer-joined table",
           conjuncts[c]->FirstToken);
    }
    const std::size_t o = marked[0];
    optional[o] = true;
    optionalOf[c] = static_cast<int>(o);
    on[o].push_back(c);
    for (std::size_t p : plain) {
      // A table must not depend on itself: it would never become ready and the query would fail
      // with ORA-01416.
      if (p != o) deps[o][p] = true;
    }
  }
  if (anyMarker) {
    for (const TableRef& ref : core.From) {
      if (ref.Join != JoinKind::Comma) {
        Fail("ORA-25156: old style outer join (+) cannot be used with ANSI joins", ref.FirstToken);
      }
    }
  }

  // Reordering moves the optional tables last: a bare * keeps Oracle's
  // column order by naming each table in its FROM place.
  bool expandStar = false;
  if (anyMarker) {
    bool seenOptional = false;
    for (std::size_t i = 0; i < n; ++i) {
      if (optional[i]) seenOptional = true;
      // Order changes only if a required table follows an optional one. FROM b, a with b optional
      // is written as a, then b, so * becomes b.*, a.*.
      if (!optional[i] && seenOptional) expandStar = true;
    }
  }

  for (std::size_t i = 0; i < core.Items.size(); ++i) {
    SelectItem& item = core.Items[i];
    if (i) sql += ", ";
    if (item.Star) {
      if (item.StarQualifier.Empty()) {
        if (expandStar) {
          for (std::size_t s = 0; s < n; ++s) {
            if (s) sql += ", ";
            sql += Quote(scope.Sources[s].Alias) + ".*";
          }
        } else {
          sql += "*";
        }
      } else {
        const Source* src = nullptr;
        for (const Source& s : scope.Sources) {
          if (StarMatches(item.StarQualifier, s)) src = &s;
        }
        if (!src) Fail("ORA-00904: invalid identifier", item.FirstToken);
        sql += Quote(src->Alias) + ".*";
      }
      if (columns) {
        for (const Source& s : scope.Sources) {
          if (!item.StarQualifier.Empty() && !StarMatches(item.StarQualifier, s)) continue;
          columns->insert(columns->end(), s.Columns.begin(), s.Columns.end());
        }
      }
      continue;
    }
    // Set only around the select item's own expression. The list is local to this call, so the
    // pointer must not outlive it.
    partitionCounts_ = counting ? &counts : nullptr;
    sql += EmitExpr(*item.Value, &scope);
    partitionCounts_ = nullptr;
    const std::string name = ItemName(item);
    sql += " AS " + Quote(name);
    if (columns) columns->push_back({name, KindOf(*item.Value, &scope)});
  }

  // Marks where the FROM text begins, so that it can be copied, with the WHERE, into the tables of
  // counts.
  const std::size_t fromStart = sql.size();
  sql += " FROM ";
  std::vector<bool> emitted(n, false);
  bool firstEmitted = true;
  for (std::size_t i = 0; i < n; ++i) {
    if (optional[i]) continue;
    TableRef& ref = core.From[i];
    if (!firstEmitted) {
      switch (ref.Join) {
        case JoinKind::Comma:
          sql += ", ";
          break;
        case JoinKind::Inner:
          sql += " JOIN ";
          break;
        case JoinKind::Left:
          sql += " LEFT JOIN ";
          break;
        case JoinKind::Cross:
          // SQLite's CROSS JOIN also fixes the order in which tables are read; a plain JOIN
          // without ON gives the same product and leaves the planner free.
          sql += " JOIN ";
          break;
      }
    }
    sql += EmitTableRef(ref, scope.Sources[i], outer);
    if (ref.On) sql += " ON " + EmitExpr(*ref.On, &scope);
    emitted[i] = true;
    firstEmitted = false;
  }
  // Each round places one optional table, then looks again, since that table may be what another
  // was waiting for.
  for (;;) {
    // Optional tables whose partners are all in place; those joined only
    // to constants go last.
    int next = -1;
    for (int pass = 0; pass < 2 && next < 0; ++pass) {
      for (std::size_t i = 0; i < n && next < 0; ++i) {
        if (!optional[i] || emitted[i]) continue;
        bool ready = true;
        bool hasDeps = false;
        for (std::size_t d = 0; d < n; ++d) {
          if (!deps[i][d]) continue;
          hasDeps = true;
          ready = ready && emitted[d];
        }
        // The first pass takes only tables that depend on others, all of them placed; the second
        // also accepts a table with no partner.
        if (ready && (hasDeps || pass == 1)) next = static_cast<int>(i);
      }
    }
    if (next < 0) break;
    const auto o = static_cast<std::size_t>(next);
    sql += firstEmitted ? "" : " LEFT JOIN ";
    sql += EmitTableRef(core.From[o], scope.Sources[o], outer);
    std::string condition;
    allowMarker_ = true;
    for (std::size_t c : on[o]) {
      if (!condition.empty()) condition += " AND ";
      condition += "(" + EmitExpr(*conjuncts[c], &scope) + ")";
    }
    allowMarker_ = false;
    sql += " ON " + condition;
    emitted[o] = true;
    firstEmitted = false;
  }
  // Tables left over wait on each other in a circle, as with a.x = b.x(+) AND b.y = a.y(+), where
  // neither can come first.
  for (std::size_t i = 0; i < n; ++i) {
    if (!emitted[i]) {
      Fail("ORA-01416: two tables cannot be outer-joined to each other", core.From[i].FirstToken);
    }
  }

  std::string where;
  for (std::size_t c = 0; c < conjuncts.size(); ++c) {
    // Already in an ON; testing it again here would drop the rows the LEFT JOIN filled with NULLs.
    if (optionalOf[c] >= 0) continue;
    if (!where.empty()) where += " AND ";
    // Set again for each conjunct, as it applies to the next expression emitted. The parentheses
    // keep a conjunct that is an OR from mixing with the ANDs around it.
    truthOnly_ = true;
    where += "(" + EmitExpr(*conjuncts[c], &scope) + ")";
  }
  if (!where.empty()) sql += " WHERE " + where;
  // Has to come once the WHERE is complete. The WITH put in front shifts the text, so fromStart is
  // no longer valid afterwards.
  if (!counts.empty()) sql = PartitionCountsTable(counts, sql.substr(fromStart)) + sql;
  if (!core.GroupBy.empty() && !distinct) {
    sql += " GROUP BY ";
    for (std::size_t i = 0; i < core.GroupBy.size(); ++i) {
      if (i) sql += ", ";
      // A number groups by that constant in Oracle, never by a position.
      if (core.GroupBy[i]->Kind == ExprKind::Number) {
        // GROUP BY 2 becomes (2+0), as SQLite would read a bare 2 as the second select item.
        sql += "(" + core.GroupBy[i]->Text + "+0)";
      } else {
        sql += EmitExpr(*core.GroupBy[i], &scope);
      }
    }
  }
  if (core.Having) sql += " HAVING " + EmitExpr(*core.Having, &scope);
  return sql;
}

// Flattens nested ANDs from left to right; anything else, an OR included, is kept whole. The
// pointers lead into the statement's tree, which must outlive them.
void Translator::SplitAnd(Expr& e, std::vector<Expr*>& out) {
  if (e.Kind == ExprKind::Binary && e.Text == "AND") {
    SplitAnd(*e.Args[0], out);
    SplitAnd(*e.Args[1], out);
  } else {
    out.push_back(&e);
  }
}

// The sources of this query block that columns of `e` name, with and
// without the (+) marker; subqueries are not entered.
void Translator::CollectMarkers(const Expr& e, const Scope& scope, std::vector<std::size_t>& marked,
                                std::vector<std::size_t>& plain, bool underOr) {
  if (e.Kind == ExprKind::Column) {
    bool inCurrent = false;
    const Source* src = ResolveSource(e.Ident, &scope, &inCurrent);
    // A column of an enclosing query is fixed while this block runs, so it puts no constraint on
    // the join order.
    if (!src || !inCurrent) {
      if (e.OuterMarker && !src) Fail("ORA-00904: invalid identifier", e.FirstToken);
      return;
    }
    // The subtraction is valid only because inCurrent tells that src lies in this scope's own
    // vector.
    const auto index = static_cast<std::size_t>(src - scope.Sources.data());
    if (e.OuterMarker) {
      if (underOr) {
        Fail("ORA-01719: outer join operator (+) not allowed in operand of OR or IN", e.FirstToken);
      }
      marked.push_back(index);
    } else {
      plain.push_back(index);
    }
    return;
  }
  // Once set, this holds for everything below, so a marker nested deep under an OR or IN is still
  // refused.
  const bool orHere = underOr || (e.Kind == ExprKind::Binary && e.Text == "OR") ||
                      e.Kind == ExprKind::InList || e.Kind == ExprKind::InQuery;
  for (std::size_t i = 0; i < e.Args.size(); ++i) {
    if (!e.Args[i]) continue;
    // The left operand of IN is the one (+) may not mark.
    CollectMarkers(*e.Args[i], scope, marked, plain, orHere);
  }
  if (e.Over) {
    for (const auto& p : e.Over->PartitionBy)
      CollectMarkers(*p, scope, marked, plain, underOr);
  }
}

}  // namespace r10::db::sqlite::detail
