// Expressions: Oracle's operators and functions written as SQLite expressions and calls of the ora_
// functions, with Oracle's implicit conversions.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

#include "db/sqlite/TranslatorImpl.h"
#include "platform/Error.h"
#include "platform/Text.h"

namespace r10::db::sqlite::detail {

// A number is the name's position in params_ plus one, given at first use: :A, :B, :A become ?1,
// ?2, ?1. The order in which expressions are emitted therefore decides the numbering, while
// emitting an expression a second time does not change it.
std::string Translator::Param(const std::string& name) {
  for (std::size_t i = 0; i < params_.size(); ++i) {
    if (params_[i] == name) return "?" + std::to_string(i + 1);
  }
  params_.push_back(name);
  return "?" + std::to_string(params_.size());
}

// The text side of a comparison with a date becomes a date, and the text
// side of a comparison with a number a number, as Oracle converts.
std::string Translator::Converted(const Expr& e, ValueKind want, const Scope* scope) {
  std::string sql = EmitExpr(e, scope);
  const ValueKind have = KindOf(e, scope);
  if (want == ValueKind::Date && have == ValueKind::Text) return "ora_to_date(" + sql + ")";
  // A string literal compared with a number is passed on as written; other text expressions are
  // wrapped.
  if (want == ValueKind::Number && have == ValueKind::Text && e.Kind != ExprKind::String) {
    return "ora_to_number(" + sql + ")";
  }
  if (want == ValueKind::Text && have == ValueKind::Number) return "ora_char(" + sql + ")";
  if (want == ValueKind::Text && have == ValueKind::Date) return "ora_date_text(" + sql + ")";
  // When either kind is Unknown, as when the catalog tells nothing of a column, the expression
  // goes out unconverted.
  return sql;
}

// Collects the operands from left to right. A bracketed chain is a Paren node and stays one part:
// A || (B || C) gives two parts, not three.
void Translator::FlattenConcat(const Expr& e, std::vector<const Expr*>& parts) {
  if (e.Kind == ExprKind::Binary && e.Text == "||") {
    FlattenConcat(*e.Args[0], parts);
    FlattenConcat(*e.Args[1], parts);
  } else {
    parts.push_back(&e);
  }
}

std::string Translator::EmitExpr(const Expr& e, const Scope* scope) {
  // The flag holds for one call: it is read and cleared on entry, so operands do not inherit it by
  // accident. Paren, AND and OR raise it again before going down. NOT does not, because there NULL
  // and FALSE differ: NOT NULL is NULL, but NOT FALSE is true.
  const bool truthOnly = std::exchange(truthOnly_, false);
  switch (e.Kind) {
    case ExprKind::Number:
      return e.Text;
    case ExprKind::String:
      return QuoteLiteral(e.Text);
    case ExprKind::Null:
      return "NULL";
    case ExprKind::Param:
      return Param(e.Text);
    case ExprKind::Star:
      return "*";
    case ExprKind::Keyword:
      return e.Text == "SYSDATE" ? "ora_sysdate()" : "ora_user()";
    case ExprKind::Paren:
      truthOnly_ = truthOnly;
      return "(" + EmitExpr(*e.Args[0], scope) + ")";
    case ExprKind::Column:
      return EmitColumn(e, scope);
    case ExprKind::Unary:
      if (e.Text == "NOT") return "NOT (" + EmitExpr(*e.Args[0], scope) + ")";
      // The brackets keep two minus signs apart; SQLite would read -- as the start of a comment.
      return e.Text + "(" + EmitExpr(*e.Args[0], scope) + ")";
    case ExprKind::Binary:
      return EmitBinary(e, scope, truthOnly);
    case ExprKind::Case:
      return EmitCase(e, scope);
    case ExprKind::Subquery:
      return "(" + EmitQuery(*e.Sub, scope, nullptr) + ")";
    case ExprKind::Exists:
      return std::string(e.Negated ? "NOT " : "") + "EXISTS (" + EmitQuery(*e.Sub, scope, nullptr) +
             ")";
    case ExprKind::InQuery:
      // NOT IN is kept as it is, since a NULL in the list makes it NULL where NOT EXISTS would be
      // true. InAsExists returns nothing when the query does not fit its conditions, and the plain
      // IN below is used.
      if (truthOnly && !e.Negated) {
        if (std::optional<std::string> exists = InAsExists(e, scope)) return *exists;
      }
      return EmitExpr(*e.Args[0], scope) + (e.Negated ? " NOT IN (" : " IN (") +
             EmitQuery(*e.Sub, scope, nullptr) + ")";
    case ExprKind::InList: {
      // The tested value sets the kind and is not converted itself; the list follows it from index
      // 1. For a date column, DIA IN ('x') becomes "DIA" IN (ora_to_date('x')).
      const ValueKind left = KindOf(*e.Args[0], scope);
      std::string sql = EmitExpr(*e.Args[0], scope) + (e.Negated ? " NOT IN (" : " IN (");
      for (std::size_t i = 1; i < e.Args.size(); ++i) {
        if (i > 1) sql += ", ";
        sql += Converted(*e.Args[i], left, scope);
      }
      return sql + ")";
    }
    case ExprKind::Between: {
      // Both bounds follow the kind of the tested value, as the items of an IN list do.
      const ValueKind left = KindOf(*e.Args[0], scope);
      return EmitExpr(*e.Args[0], scope) + (e.Negated ? " NOT BETWEEN " : " BETWEEN ") +
             Converted(*e.Args[1], left, scope) + " AND " + Converted(*e.Args[2], left, scope);
    }
    case ExprKind::Like: {
      std::string sql = EmitExpr(*e.Args[0], scope) + (e.Negated ? " NOT LIKE " : " LIKE ") +
                        EmitExpr(*e.Args[1], scope);
      if (e.Args.size() > 2) sql += " ESCAPE " + EmitExpr(*e.Args[2], scope);
      return sql;
    }
    case ExprKind::IsNull:
      return EmitExpr(*e.Args[0], scope) + (e.Negated ? " IS NOT NULL" : " IS NULL");
    case ExprKind::Function:
      return EmitFunction(e, scope);
  }
  return "NULL";
}

std::string Translator::EmitColumn(const Expr& e, const Scope* scope) {
  if (e.OuterMarker && !allowMarker_) {
    Fail("ORA-30563: outer join operator (+) is not allowed here", e.FirstToken);
  }
  // A bare name can stand for a function called without brackets. This has to be settled before
  // quoting, which would turn it into a column reference.
  if (const FunctionInfo* f = ColumnAsFunction(e, scope)) {
    if (f->MayReadSessionTables) callsRegistered_ = true;
    return f->SqlName + "()";
  }
  const std::size_t parts = e.Ident.Parts.size();
  const std::string column = Quote(e.Ident.CanonicalPart(parts - 1));
  if (parts == 1) return column;
  if (parts == 2) return Quote(e.Ident.CanonicalPart(0)) + "." + column;
  // SCHEMA.TABLE.COLUMN cannot be written through, as SQLite knows the table by one dotted name.
  // It is traced to its source and written with that source's alias instead.
  if (parts == 3) {
    const Source* src = ResolveSource(e.Ident, scope);
    if (!src) Fail("ORA-00904: invalid identifier", e.FirstToken);
    return Quote(src->Alias) + "." + column;
  }
  Fail("ORA-00904: invalid identifier", e.FirstToken);
}

std::string Translator::EmitBinary(const Expr& e, const Scope* scope, bool truthOnly) {
  const Expr& l = *e.Args[0];
  const Expr& r = *e.Args[1];
  if (e.Text == "||") {
    std::vector<const Expr*> parts;
    FlattenConcat(e, parts);
    // SQLite limits a call's arguments: long chains nest.
    std::string sql;
    // Each further call takes the previous one as its first argument, which keeps the order. With
    // 250 parts, the innermost call holds parts 0 to 99, the next adds 100 to 199 and the
    // outermost 200 to 249, so no call has more than 101 arguments.
    for (std::size_t i = 0; i < parts.size(); i += 100) {
      std::string call = "ora_concat(" + sql;
      bool first = sql.empty();
      for (std::size_t j = i; j < parts.size() && j < i + 100; ++j) {
        if (!first) call += ", ";
        first = false;
        const ValueKind k = KindOf(*parts[j], scope);
        std::string arg = EmitExpr(*parts[j], scope);
        call += k == ValueKind::Date ? "ora_date_text(" + arg + ")" : arg;
      }
      sql = call + ")";
    }
    return sql;
  }
  if (e.Text == "/") {
    // SQLite's own operator divides integers as integers, giving 0 for 1 / 2, so division goes
    // through a function.
    return "ora_div(" + EmitExpr(l, scope) + ", " + EmitExpr(r, scope) + ")";
  }
  if (IsComparison(e.Text)) {
    const ValueKind lk = KindOf(l, scope);
    const ValueKind rk = KindOf(r, scope);
    // Left is emitted before right so that parameters are numbered in reading order. Converted
    // below emits the text side again, which is harmless to the numbers because Param finds the
    // names already listed. At most one of the four cases applies, as each needs one side to be
    // text and the other not.
    std::string ls = EmitExpr(l, scope);
    std::string rs = EmitExpr(r, scope);
    if (lk == ValueKind::Date && rk == ValueKind::Text) rs = Converted(r, lk, scope);
    if (rk == ValueKind::Date && lk == ValueKind::Text) ls = Converted(l, rk, scope);
    if (lk == ValueKind::Number && rk == ValueKind::Text) rs = Converted(r, lk, scope);
    if (rk == ValueKind::Number && lk == ValueKind::Text) ls = Converted(l, rk, scope);
    return ls + " " + e.Text + " " + rs;
  }
  if (e.Text == "AND") {
    // A side is emitted under the other's `:P = n` test, if it is one: when
    // the test is false, so is the whole, whatever that side reads.
    auto under = [&](const Expr& side, const Expr& other) {
      // In :P = 1 AND EXISTS (...), the subquery is emitted while {P, 1} is on the stack. The
      // guard is popped right after, so it covers that side alone; guards of enclosing ANDs stay
      // below it.
      const std::optional<Translation::Guard> guard = GuardOf(other);
      if (guard) guards_.push_back(*guard);
      truthOnly_ = truthOnly;
      std::string sql = EmitExpr(side, scope);
      if (guard) guards_.pop_back();
      return sql;
    };
    std::string left = under(l, r);
    return left + " AND " + under(r, l);
  }
  if (e.Text == "OR") {
    // No guard is pushed for OR: a false test on one side does not make the whole false. The flag
    // is set once more before the right side because emitting the left has cleared it.
    truthOnly_ = truthOnly;
    std::string left = EmitExpr(l, scope);
    truthOnly_ = truthOnly;
    return left + " OR " + EmitExpr(r, scope);
  }
  // No brackets are added here; the grouping of the source arrives as Paren nodes, which write
  // their own.
  return EmitExpr(l, scope) + " " + e.Text + " " + EmitExpr(r, scope);
}

// Accepts a parameter and a plain number in either order, brackets ignored: both :P = 3 and (3) =
// :P give {P, 3}. A quoted '3', a signed -3 or an AND of two tests gives no guard, and the reads
// then count without that condition.
std::optional<Translation::Guard> Translator::GuardOf(const Expr& e) {
  auto bare = [](const Expr* x) {
    while (x->Kind == ExprKind::Paren)
      x = x->Args[0].get();
    return x;
  };
  const Expr& test = *bare(&e);
  if (test.Kind != ExprKind::Binary || test.Text != "=") return std::nullopt;
  const Expr* param = bare(test.Args[0].get());
  const Expr* number = bare(test.Args[1].get());
  if (param->Kind != ExprKind::Param) std::swap(param, number);
  if (param->Kind != ExprKind::Param || number->Kind != ExprKind::Number) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(number->Text.c_str(), &end);
  // The literal must be consumed whole; otherwise a read could be tied to the wrong number.
  if (end == number->Text.c_str() || *end != '\0') return std::nullopt;
  return Translation::Guard{param->Text, value};
}

std::string Translator::EmitCase(const Expr& e, const Scope* scope) {
  std::string sql = "CASE";
  std::size_t i = 0;
  if (e.HasOperand) sql += " " + EmitExpr(*e.Args[i++], scope);
  // Args holds the operand if there is one, then WHEN and THEN in pairs, then the ELSE if there is
  // one. With an operand, two pairs and an ELSE there are 6 entries: pairsEnd is 5 and i takes the
  // values 1 and 3.
  const std::size_t pairsEnd = e.HasElse ? e.Args.size() - 1 : e.Args.size();
  for (; i + 2 <= pairsEnd; i += 2) {
    sql += " WHEN " + EmitExpr(*e.Args[i], scope) + " THEN " + EmitExpr(*e.Args[i + 1], scope);
  }
  if (e.HasElse) sql += " ELSE " + EmitExpr(*e.Args.back(), scope);
  return sql + " END";
}

// Both limits are inclusive. Fail throws, so after this check a caller may index Args up to the
// minimum.
void Translator::CheckArgs(const Expr& e, std::size_t min, std::size_t max) {
  if (e.Args.size() < min || e.Args.size() > max) {
    Fail("ORA-00909: invalid number of arguments", e.FirstToken);
  }
}

std::string Translator::EmitArgs(const Expr& e, const Scope* scope, std::size_t from) {
  std::string sql;
  for (std::size_t i = from; i < e.Args.size(); ++i) {
    if (i > from) sql += ", ";
    sql += EmitExpr(*e.Args[i], scope);
  }
  return sql;
}

std::string Translator::EmitWindow(const Expr& e, const Scope* scope) {
  // Empty for a plain call, so callers can append the result without testing for a window.
  if (!e.Over) return "";
  std::string sql = " OVER (";
  if (!e.Over->PartitionBy.empty()) {
    sql += "PARTITION BY ";
    for (std::size_t i = 0; i < e.Over->PartitionBy.size(); ++i) {
      if (i) sql += ", ";
      sql += EmitExpr(*e.Over->PartitionBy[i], scope);
    }
  }
  if (!e.Over->OrderBy.empty() && !OrderedByItsPartition(e, scope)) {
    if (!e.Over->PartitionBy.empty()) sql += " ";
    sql += "ORDER BY " + EmitOrder(e.Over->OrderBy, scope);
  }
  return sql + ")";
}

// True only for a real column found in the list of a source that resolves. Names answered by a
// function are refused, since their value is a call and not a column.
bool Translator::PlacedColumn(const Expr& c, const Scope* scope) {
  if (c.Kind != ExprKind::Column || c.OuterMarker || ColumnAsFunction(c, scope)) return false;
  const Source* src = ResolveSource(c.Ident, scope);
  const std::string column = c.Ident.CanonicalPart(c.Ident.Parts.size() - 1);
  return src && std::any_of(src->Columns.begin(), src->Columns.end(), [&](const OutputColumn& o) {
           return platform::SameText(o.Name, column);
         });
}

// An aggregate ordered by nothing but its partition's columns sees every
// row of the partition as a peer of the current one: its frame is the
// whole partition, as without the order, and the engine is spared the
// comparison of peers row by row. Ranking functions keep their order.
bool Translator::OrderedByItsPartition(const Expr& e, const Scope* scope) {
  const std::string name = e.Ident.Canonical();
  if (name != "COUNT" && name != "SUM" && name != "AVG" && name != "MIN" && name != "MAX")
    return false;
  std::vector<std::string> partition;
  for (const ExprPtr& part : e.Over->PartitionBy) {
    // A partition entry that cannot be placed is merely skipped, as it only loses a possible
    // match; an order entry that cannot be placed keeps the ORDER BY.
    if (PlacedColumn(*part, scope)) partition.push_back(EmitExpr(*part, scope));
  }
  for (const OrderItem& order : e.Over->OrderBy) {
    if (!PlacedColumn(*order.Value, scope)) return false;
    // Columns are compared by their emitted text. PARTITION BY A, B ORDER BY B matches, while T.B
    // against B does not and keeps the order. Emitting placed columns here adds no parameters and
    // registers no calls.
    if (std::find(partition.begin(), partition.end(), EmitExpr(*order.Value, scope)) ==
        partition.end())
      return false;
  }
  return true;
}

// MIN or MAX of a column over a window partitioned by that same column is
// the column itself: every row of the frame (never empty: it holds the
// current row) carries the one value, NULL included. Without the window the
// engine skips a whole sort of the rows. Only a window of columns this
// translation can place is left out, so no name goes unchecked.
std::string Translator::ConstantOverPartition(const Expr& e, const std::string& name,
                                              const Scope* scope) {
  // An empty result means that the call must be written out in full. MAX(A) OVER (PARTITION BY A,
  // B) passes the checks below and becomes just "A".
  if (!e.Over || e.Distinct || (name != "MAX" && name != "MIN") || e.Args.size() != 1) return "";
  auto placed = [&](const Expr& c) { return PlacedColumn(c, scope); };
  if (!placed(*e.Args[0])) return "";
  for (const ExprPtr& part : e.Over->PartitionBy)
    if (!placed(*part)) return "";
  for (const OrderItem& order : e.Over->OrderBy)
    if (!placed(*order.Value)) return "";
  const std::string column = EmitExpr(*e.Args[0], scope);
  for (const ExprPtr& part : e.Over->PartitionBy)
    if (EmitExpr(*part, scope) == column) return column;
  return "";
}

std::string Translator::EmitFunction(const Expr& e, const Scope* scope) {
  const std::string name = e.Ident.Canonical();
  // Registered functions are looked up first, so one with a built-in's name takes its place.
  // Qualified names can only be found here.
  if (const FunctionInfo* f = catalog_.FindFunction(name)) {
    if (f->MayReadSessionTables) callsRegistered_ = true;
    return f->SqlName + "(" + EmitArgs(e, scope) + ")" + EmitWindow(e, scope);
  }
  if (e.Ident.Parts.size() > 1) Fail("ORA-00904: " + name + ": invalid identifier", e.FirstToken);
  if (partitionCounts_ && WholePartitionCount(e, scope)) return CountOverPartition(e, scope);
  // Has to precede the special forms below, which write no window: NVL(...) OVER (...) is refused
  // here instead of losing its OVER clause.
  if (e.Over && name != "COUNT" && name != "SUM" && name != "AVG" && name != "MIN" &&
      name != "MAX" && name != "ROW_NUMBER" && name != "RANK" && name != "DENSE_RANK" &&
      name != "LAG" && name != "LEAD" && name != "FIRST_VALUE" && name != "LAST_VALUE") {
    Fail("ORA-30484: missing window clause for this function", e.FirstToken);
  }
  if (name == "DECODE") {
    if (e.Args.size() < 3) Fail("ORA-00938: not enough arguments for function", e.FirstToken);
    return EmitDecode(e, scope);
  }
  if (name == "NVL") {
    CheckArgs(e, 2, 2);
    // The first argument's kind rules the replacement: for a date column, NVL(DIA, 'x') becomes
    // coalesce("DIA", ora_to_date('x')).
    const ValueKind k = KindOf(*e.Args[0], scope);
    return "coalesce(" + EmitExpr(*e.Args[0], scope) + ", " + Converted(*e.Args[1], k, scope) + ")";
  }
  if (name == "NVL2") {
    CheckArgs(e, 3, 3);
    const ValueKind k = KindOf(*e.Args[1], scope);
    return "CASE WHEN " + EmitExpr(*e.Args[0], scope) + " IS NOT NULL THEN " +
           EmitExpr(*e.Args[1], scope) + " ELSE " + Converted(*e.Args[2], k, scope) + " END";
  }
  if (name == "TO_CHAR") {
    CheckArgs(e, 1, 3);
    if (KindOf(*e.Args[0], scope) == ValueKind::Date) {
      return "ora_to_char_date(" + EmitArgs(e, scope) + ")";
    }
    return "ora_to_char(" + EmitArgs(e, scope) + ")";
  }
  if (name == "TRIM") {
    CheckArgs(e, 1, 2);
    // The side comes in the node's text and the characters to strip as a second argument. TRIM(X)
    // has neither and becomes ora_trim("X", ' ', 'BOTH').
    const std::string side = e.Text.empty() ? "BOTH" : e.Text;
    return "ora_trim(" + EmitExpr(*e.Args[0], scope) + ", " +
           (e.Args.size() > 1 ? EmitExpr(*e.Args[1], scope) : std::string("' '")) + ", '" + side +
           "')";
  }
  // Only a first argument known to be a date is taken here; other calls of TRUNC go on to the
  // table of built-ins and its argument limits.
  if (name == "TRUNC" && !e.Args.empty() && KindOf(*e.Args[0], scope) == ValueKind::Date) {
    CheckArgs(e, 1, 2);
    return "ora_trunc_date(" + EmitArgs(e, scope) + ")";
  }
  // A non-empty result replaces the whole call, window included, so this comes before the
  // built-in's name and its OVER are written.
  if (const std::string same = ConstantOverPartition(e, name, scope); !same.empty()) return same;
  const Builtin* b = FindBuiltin(name);
  if (!b) Fail("ORA-00904: " + name + ": invalid identifier", e.FirstToken);
  const bool star = e.Args.size() == 1 && e.Args[0]->Kind == ExprKind::Star;
  if (star && name != "COUNT") Fail("ORA-00936: missing expression", e.FirstToken);
  CheckArgs(e, static_cast<std::size_t>(b->MinArgs), static_cast<std::size_t>(b->MaxArgs));
  std::string sql = std::string(b->Sqlite) + "(";
  if (e.Distinct) sql += "DISTINCT ";
  return sql + EmitArgs(e, scope) + ")" + EmitWindow(e, scope);
}

// DECODE compares with NULL matching NULL, converts the operand to the
// first search's kind, and gives text whenever its first result is text or
// NULL. The operand is evaluated once (ora_decode_index finds the first
// matching search); the results stay lazy inside CASE.
std::string Translator::EmitDecode(const Expr& e, const Scope* scope) {
  // The limit counts DECODE's own arguments. At 120 there are 59 searches, so ora_decode_index
  // receives at most 60 arguments with the operand.
  if (e.Args.size() > 120) Fail("ORA-00939: too many arguments for function", e.FirstToken);
  const ValueKind searchKind = KindOf(*e.Args[1], scope);
  const ValueKind firstResult = KindOf(*e.Args[2], scope);
  const bool textResult = firstResult == ValueKind::Text || firstResult == ValueKind::Unknown;
  // The first result decides for all: in DECODE(X, 1, 'A', 5) the default becomes ora_char(5),
  // while in DECODE(X, 1, 5, 'A') nothing is converted.
  auto result = [&](const Expr& r) {
    return textResult ? Converted(r, ValueKind::Text, scope) : EmitExpr(r, scope);
  };
  std::string index = "ora_decode_index(" + Converted(*e.Args[0], searchKind, scope);
  std::string whens;
  std::size_t i = 1;
  // DECODE(X, 1, 'A', 2, 'B', 'C') has 6 arguments: i is 1 and then 3, while n is 1 and then 2.
  // The loop stops at i = 5, the unpaired default, giving CASE ora_decode_index("X", 1, 2) WHEN 1
  // THEN 'A' WHEN 2 THEN 'B' ELSE 'C' END. Without a default i equals the size, no ELSE is
  // written, and an unmatched operand yields NULL.
  for (int n = 1; i + 1 < e.Args.size(); i += 2, ++n) {
    index += ", " + Converted(*e.Args[i], searchKind, scope);
    whens += " WHEN " + std::to_string(n) + " THEN " + result(*e.Args[i + 1]);
  }
  std::string sql = "CASE " + index + ")" + whens;
  if (i < e.Args.size()) sql += " ELSE " + result(*e.Args[i]);
  return sql + " END";
}

}  // namespace r10::db::sqlite::detail
