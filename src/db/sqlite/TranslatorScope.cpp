// Names and kinds: which table a column belongs to, what kind of value an expression gives, and the
// names Oracle derives for result columns.
#include <algorithm>

#include "db/sqlite/TranslatorImpl.h"
#include "platform/Error.h"
#include "platform/Text.h"

namespace r10::db::sqlite::detail {

// ---- names Oracle derives ----
std::string Translator::DerivedName(std::size_t first, std::size_t end) const {
  // Works on the tokens in [first, end), cut off at the token count, so blanks between tokens
  // vanish: `nvl(a, 0)` gives NVL(A,0).
  std::string name;
  for (std::size_t i = first; i < end && i < tokens_.size(); ++i) {
    const Token& t = tokens_[i];
    std::string spelled(sql_.substr(t.Offset, t.Length));
    if (t.Kind == TokenKind::QuotedIdentifier) {
      name += spelled;
    } else if (t.Kind == TokenKind::String) {
      // Literals change case but keep their blanks, which the branch below would drop.
      name += platform::UpperCase(spelled);
    } else {
      for (char c : platform::UpperCase(spelled)) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') name += c;
      }
    }
  }
  return name;
}

// An alias wins, then the last part of a plain column name, so `P.COD` is named COD. Anything
// else, a column with an outer marker included, is spelled from its tokens.
std::string Translator::ItemName(const SelectItem& item) const {
  if (!item.Alias.empty()) return item.Alias;
  const Expr& e = *item.Value;
  if (e.Kind == ExprKind::Column && !e.OuterMarker) {
    return e.Ident.CanonicalPart(e.Ident.Parts.size() - 1);
  }
  return DerivedName(item.FirstToken, item.EndToken);
}

// ---- sources ----
Source Translator::MakeTableSource(const TableRef& ref) {
  // For a table the catalog lacks, the column list stays empty: a bare column name cannot match
  // it, while its alias still can.
  Source src;
  src.Table = ref.Table.Canonical();
  // Without an alias the table answers to the last part of its own name.
  src.Alias = !ref.Alias.empty() ? ref.Alias : ref.Table.CanonicalPart(ref.Table.Parts.size() - 1);
  std::vector<CatalogColumn> columns;
  if (catalog_.TableColumns(src.Table, columns)) {
    src.Known = true;
    for (auto& c : columns)
      src.Columns.push_back({c.Name, KindOfDeclType(c.DeclType)});
  }
  return src;
}

// Finds the source a column reference names; null when none in reach.
const Source* Translator::ResolveSource(const Name& name, const Scope* scope, bool* inCurrent) {
  // Walks from the innermost scope outwards and stops at the first match, so an inner source hides
  // an outer one and, within a scope, the earlier FROM entry wins.
  const std::size_t parts = name.Parts.size();
  const std::string column = name.CanonicalPart(parts - 1);
  for (const Scope* s = scope; s; s = s->Outer) {
    for (const Source& src : s->Sources) {
      bool match = false;
      // One part is looked up among the columns, two parts compare the alias, three compare schema
      // and table. With two or three, the column itself is not checked; with more, nothing
      // matches.
      if (parts == 1) {
        match = std::any_of(src.Columns.begin(), src.Columns.end(), [&](const OutputColumn& c) {
          return platform::SameText(c.Name, column);
        });
      } else if (parts == 2) {
        match = src.Alias == name.CanonicalPart(0);
      } else if (parts == 3) {
        match = src.Table == name.CanonicalPart(0) + "." + name.CanonicalPart(1);
      }
      if (match) {
        // Written just on a match, so a caller must set its own starting value.
        if (inCurrent) *inCurrent = s == scope;
        return &src;
      }
    }
  }
  return nullptr;
}

// Enclosing queries count too, so an outer alias also keeps a two-part name from being taken as a
// function.
bool Translator::IsAlias(const std::string& alias, const Scope* scope) const {
  for (const Scope* s = scope; s; s = s->Outer) {
    for (const Source& src : s->Sources) {
      if (src.Alias == alias) return true;
    }
  }
  return false;
}

// A bare name that is really a call of a registered function without
// parentheses (KARVO.PKG_KARVO.GET_EMPRESA).
const FunctionInfo* Translator::ColumnAsFunction(const Expr& e, const Scope* scope) {
  if (e.OuterMarker) return nullptr;
  const std::size_t parts = e.Ident.Parts.size();
  // Columns take precedence over functions: the catalog is asked once no source or alias in reach
  // claims the name.
  if (parts == 1 && ResolveSource(e.Ident, scope)) return nullptr;
  if (parts == 2 && IsAlias(e.Ident.CanonicalPart(0), scope)) return nullptr;
  if (parts == 3 && ResolveSource(e.Ident, scope)) return nullptr;
  return catalog_.FindFunction(e.Ident.Canonical());
}

// ---- kinds ----
ValueKind Translator::KindOf(const Expr& e, const Scope* scope) {
  switch (e.Kind) {
    case ExprKind::Number:
      return ValueKind::Number;
    case ExprKind::String:
      return ValueKind::Text;
    case ExprKind::Null:
    case ExprKind::Param:
    case ExprKind::Star:
      return ValueKind::Unknown;
    case ExprKind::Keyword:
      return e.Text == "SYSDATE" ? ValueKind::Date : ValueKind::Text;
    case ExprKind::Column: {
      // Asking for a function first does not hide columns, because the call gives null for a name
      // that a source claims.
      if (const FunctionInfo* f = ColumnAsFunction(e, scope)) return f->Result;
      const Source* src = ResolveSource(e.Ident, scope);
      if (!src) return ValueKind::Unknown;
      const std::string column = e.Ident.CanonicalPart(e.Ident.Parts.size() - 1);
      for (const auto& c : src->Columns) {
        if (platform::SameText(c.Name, column)) return c.Kind;
      }
      // The alias or table matched, but its column list has no such name.
      return ValueKind::Unknown;
    }
    case ExprKind::Paren:
      return KindOf(*e.Args[0], scope);
    case ExprKind::Unary:
      return e.Text == "NOT" ? ValueKind::Number : KindOf(*e.Args[0], scope);
    case ExprKind::Binary: {
      if (e.Text == "||") return ValueKind::Text;
      if (e.Text == "+" || e.Text == "-") {
        const ValueKind l = KindOf(*e.Args[0], scope);
        const ValueKind r = KindOf(*e.Args[1], scope);
        // Date minus date is a number of days; date plus or minus a number, or a number plus a
        // date, stays a date. Other mixes, unknown operands included, count as numbers.
        if (l == ValueKind::Date && r == ValueKind::Date) return ValueKind::Number;
        if (l == ValueKind::Date || (r == ValueKind::Date && e.Text == "+")) {
          return ValueKind::Date;
        }
        return ValueKind::Number;
      }
      return ValueKind::Number;
    }
    case ExprKind::Case: {
      // With an operand, Args starts operand, WHEN, THEN, so the first result is at 2; without one
      // it is at 1. That first result alone decides the kind.
      const std::size_t first = e.HasOperand ? 2 : 1;
      return first < e.Args.size() ? KindOf(*e.Args[first], scope) : ValueKind::Unknown;
    }
    case ExprKind::Subquery: {
      std::vector<OutputColumn> columns;
      // The current scope becomes the outer one, so correlated columns resolve; the first output
      // column gives the kind.
      QueryColumns(*e.Sub, scope, columns);
      return columns.empty() ? ValueKind::Unknown : columns[0].Kind;
    }
    case ExprKind::Function:
      return FunctionKind(e, scope);
    default:
      return ValueKind::Number;  // conditions
  }
}

// Registered functions are tried first, so one that shares a built-in's name decides the kind.
ValueKind Translator::FunctionKind(const Expr& e, const Scope* scope) {
  const std::string name = e.Ident.Canonical();
  if (const FunctionInfo* f = catalog_.FindFunction(name)) return f->Result;
  auto argKind = [&](std::size_t i) {
    return i < e.Args.size() ? KindOf(*e.Args[i], scope) : ValueKind::Unknown;
  };
  if (name == "DECODE") {
    // In `DECODE(x, 1, 'a', 'b')` argument 2 is the first result, 'a'. An unknown kind there falls
    // back to text.
    const ValueKind k = argKind(2);
    return k == ValueKind::Unknown ? ValueKind::Text : k;
  }
  if (name == "NVL" || name == "NVL2") return argKind(name == "NVL" ? 0 : 1);
  if (name == "TO_CHAR" || name == "TRIM") return ValueKind::Text;
  if (const Builtin* b = FindBuiltin(name)) {
    // A built-in listed with an Unknown result takes the kind of its first argument.
    return b->Result == ValueKind::Unknown ? argKind(0) : b->Result;
  }
  return ValueKind::Unknown;
}

// The output columns of a query, for views and result metadata.
void Translator::QueryColumns(Query& q, const Scope* outer, std::vector<OutputColumn>& columns) {
  // The first core alone gives names and kinds, whatever set operations follow. Columns are
  // appended, so the caller's list is not cleared.
  SelectCore& core = q.Cores[0];
  Scope scope = CoreScope(core, outer);
  for (const SelectItem& item : core.Items) {
    if (item.Star) {
      for (const Source& src : scope.Sources) {
        // A bare star takes the sources in FROM order; a qualified one skips those that do not
        // match.
        if (!item.StarQualifier.Empty() && !StarMatches(item.StarQualifier, src)) continue;
        columns.insert(columns.end(), src.Columns.begin(), src.Columns.end());
      }
    } else {
      columns.push_back({ItemName(item), KindOf(*item.Value, &scope)});
    }
  }
}

// For `FROM KARVO.PEDIDO P`, both `P.*` and `KARVO.PEDIDO.*` match, but `PEDIDO.*` does not, as
// the alias has replaced the short name.
bool Translator::StarMatches(const Name& qualifier, const Source& src) {
  if (qualifier.Parts.size() == 1) return qualifier.CanonicalPart(0) == src.Alias;
  return qualifier.Canonical() == src.Table;
}

// Keeps the FROM order, on which name lookup and star expansion depend. The result points at
// `outer`, which must outlive it. Nested inline views recurse through QueryColumns.
Scope Translator::CoreScope(SelectCore& core, const Scope* outer) {
  Scope scope;
  scope.Outer = outer;
  for (TableRef& ref : core.From) {
    if (ref.View) {
      Source src;
      src.Alias = ref.Alias;
      src.Known = true;
      // An inline view sees the scopes around the query, not its siblings.
      QueryColumns(*ref.View, outer, src.Columns);
      scope.Sources.push_back(std::move(src));
    } else {
      scope.Sources.push_back(MakeTableSource(ref));
    }
  }
  return scope;
}

}  // namespace r10::db::sqlite::detail
