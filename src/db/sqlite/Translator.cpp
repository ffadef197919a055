#include "db/sqlite/Translator.h"

#include <algorithm>
#include <map>

#include "db/sqlite/Parser.h"
#include "platform/Error.h"
#include "platform/Text.h"

namespace r10::db::sqlite {

ValueKind KindOfDeclType(std::string_view declType) {
  const std::string type = platform::UpperCase(declType);
  auto has = [&](const char* word) { return type.find(word) != std::string::npos; };
  if (type.empty()) return ValueKind::Unknown;
  if (has("DATE") || has("TIMESTAMP")) return ValueKind::Date;
  if (has("CHAR") || has("CLOB") || has("TEXT")) return ValueKind::Text;
  if (has("BLOB") || has("RAW")) return ValueKind::Blob;
  if (has("NUM") || has("INT") || has("FLOAT") || has("DEC") || has("REAL") || has("DOUB")) {
    return ValueKind::Number;
  }
  return ValueKind::Unknown;
}

std::string SqliteTableName(const std::string& canonicalTable) {
  std::string quoted = "\"";
  for (char c : canonicalTable) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

namespace {

std::string Quote(const std::string& identifier) {
  return SqliteTableName(identifier);
}

std::string QuoteLiteral(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

// Built-in functions: the SQLite function that answers each and its result.
struct Builtin {
  const char* Oracle;
  const char* Sqlite;
  ValueKind Result;  // Unknown: the kind of the first argument
  int MinArgs;
  int MaxArgs;
};

constexpr Builtin kBuiltins[] = {
    {"COUNT", "count", ValueKind::Number, 1, 1},
    {"SUM", "sum", ValueKind::Number, 1, 1},
    {"AVG", "avg", ValueKind::Number, 1, 1},
    {"MIN", "min", ValueKind::Unknown, 1, 1},
    {"MAX", "max", ValueKind::Unknown, 1, 1},
    {"ABS", "abs", ValueKind::Number, 1, 1},
    {"SIGN", "sign", ValueKind::Number, 1, 1},
    {"ROUND", "ora_round", ValueKind::Number, 1, 2},
    {"TRUNC", "ora_trunc", ValueKind::Unknown, 1, 2},
    {"MOD", "ora_mod", ValueKind::Number, 2, 2},
    {"FLOOR", "ora_floor", ValueKind::Number, 1, 1},
    {"CEIL", "ora_ceil", ValueKind::Number, 1, 1},
    {"GREATEST", "max", ValueKind::Unknown, 2, 100},
    {"LEAST", "min", ValueKind::Unknown, 2, 100},
    {"COALESCE", "coalesce", ValueKind::Unknown, 2, 100},
    {"NULLIF", "nullif", ValueKind::Unknown, 2, 2},
    {"LENGTH", "ora_length", ValueKind::Number, 1, 1},
    {"INSTR", "instr", ValueKind::Number, 2, 2},
    {"SUBSTR", "ora_substr", ValueKind::Text, 2, 3},
    {"UPPER", "ora_upper", ValueKind::Text, 1, 1},
    {"LOWER", "ora_lower", ValueKind::Text, 1, 1},
    {"REPLACE", "ora_replace", ValueKind::Text, 2, 3},
    {"LTRIM", "ora_ltrim", ValueKind::Text, 1, 2},
    {"RTRIM", "ora_rtrim", ValueKind::Text, 1, 2},
    {"LPAD", "ora_lpad", ValueKind::Text, 2, 3},
    {"RPAD", "ora_rpad", ValueKind::Text, 2, 3},
    {"TO_NUMBER", "ora_to_number", ValueKind::Number, 1, 1},
    {"TO_DATE", "ora_to_date", ValueKind::Date, 1, 2},
    {"ROW_NUMBER", "row_number", ValueKind::Number, 0, 0},
    {"RANK", "rank", ValueKind::Number, 0, 0},
    {"DENSE_RANK", "dense_rank", ValueKind::Number, 0, 0},
    {"LAG", "lag", ValueKind::Unknown, 1, 3},
    {"LEAD", "lead", ValueKind::Unknown, 1, 3},
    {"FIRST_VALUE", "first_value", ValueKind::Unknown, 1, 1},
    {"LAST_VALUE", "last_value", ValueKind::Unknown, 1, 1},
};

const Builtin* FindBuiltin(const std::string& name) {
  for (const Builtin& b : kBuiltins) {
    if (name == b.Oracle) return &b;
  }
  return nullptr;
}

struct Source {
  std::string Alias;  // canonical; the table's last part when none is written
  std::string Table;  // canonical table name; empty for an inline view
  bool Known = false;
  std::vector<OutputColumn> Columns;
};

struct Scope {
  std::vector<Source> Sources;
  const Scope* Outer = nullptr;
};

bool IsComparison(const std::string& op) {
  return op == "=" || op == "<>" || op == "<" || op == "<=" || op == ">" || op == ">=";
}

class Translator {
 public:
  Translator(std::string_view sql, ParsedStatement& parsed, Catalog& catalog)
      : sql_(sql), tokens_(parsed.Tokens), catalog_(catalog) {}

  Translation Run(Statement& s) {
    Translation out;
    out.Kind = s.Kind;
    switch (s.Kind) {
      case StatementKind::Select:
        out.Sql = EmitQuery(*s.Select, nullptr, &out.Columns);
        break;
      case StatementKind::Insert:
        out.Sql = EmitInsert(s);
        break;
      case StatementKind::Update:
        out.Sql = EmitUpdate(s);
        break;
      case StatementKind::Delete:
        out.Sql = EmitDelete(s);
        break;
      case StatementKind::Block:
        for (ProcedureCall& call : s.Calls)
          out.Calls.push_back(EmitCall(call));
        break;
      case StatementKind::SetRole:
        out.Role = s.Role;
        out.RolePassword = s.RolePassword;
        out.RoleHasPassword = s.RoleHasPassword;
        break;
      case StatementKind::Commit:
      case StatementKind::Rollback:
        break;
    }
    out.ParamNames = params_;
    return out;
  }

 private:
  [[noreturn]] void Fail(const std::string& what, std::size_t token) const {
    const std::size_t offset = token < tokens_.size() ? tokens_[token].Offset : sql_.size();
    throw Error(what + " (" + DescribePosition(sql_, offset) + ")");
  }

  // ---- names Oracle derives ----
  std::string DerivedName(std::size_t first, std::size_t end) const {
    std::string name;
    for (std::size_t i = first; i < end && i < tokens_.size(); ++i) {
      const Token& t = tokens_[i];
      std::string spelled(sql_.substr(t.Offset, t.Length));
      if (t.Kind == TokenKind::QuotedIdentifier) {
        name += spelled;
      } else if (t.Kind == TokenKind::String) {
        name += platform::UpperCase(spelled);
      } else {
        for (char c : platform::UpperCase(spelled)) {
          if (c != ' ' && c != '\t' && c != '\r' && c != '\n') name += c;
        }
      }
    }
    return name;
  }

  std::string ItemName(const SelectItem& item) const {
    if (!item.Alias.empty()) return item.Alias;
    const Expr& e = *item.Value;
    if (e.Kind == ExprKind::Column && !e.OuterMarker) {
      return e.Ident.CanonicalPart(e.Ident.Parts.size() - 1);
    }
    return DerivedName(item.FirstToken, item.EndToken);
  }

  // ---- sources ----
  Source MakeTableSource(const TableRef& ref) {
    Source src;
    src.Table = ref.Table.Canonical();
    src.Alias =
        !ref.Alias.empty() ? ref.Alias : ref.Table.CanonicalPart(ref.Table.Parts.size() - 1);
    std::vector<CatalogColumn> columns;
    if (catalog_.TableColumns(src.Table, columns)) {
      src.Known = true;
      for (auto& c : columns)
        src.Columns.push_back({c.Name, KindOfDeclType(c.DeclType)});
    }
    return src;
  }

  // Finds the source a column reference names; null when none in reach.
  const Source* ResolveSource(const Name& name, const Scope* scope, bool* inCurrent = nullptr) {
    const std::size_t parts = name.Parts.size();
    const std::string column = name.CanonicalPart(parts - 1);
    for (const Scope* s = scope; s; s = s->Outer) {
      for (const Source& src : s->Sources) {
        bool match = false;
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
          if (inCurrent) *inCurrent = s == scope;
          return &src;
        }
      }
    }
    return nullptr;
  }

  bool IsAlias(const std::string& alias, const Scope* scope) const {
    for (const Scope* s = scope; s; s = s->Outer) {
      for (const Source& src : s->Sources) {
        if (src.Alias == alias) return true;
      }
    }
    return false;
  }

  // A bare name that is really a call of a registered function without
  // parentheses (KARVO.PKG_KARVO.GET_EMPRESA).
  const FunctionInfo* ColumnAsFunction(const Expr& e, const Scope* scope) {
    if (e.OuterMarker) return nullptr;
    const std::size_t parts = e.Ident.Parts.size();
    if (parts == 1 && ResolveSource(e.Ident, scope)) return nullptr;
    if (parts == 2 && IsAlias(e.Ident.CanonicalPart(0), scope)) return nullptr;
    if (parts == 3 && ResolveSource(e.Ident, scope)) return nullptr;
    return catalog_.FindFunction(e.Ident.Canonical());
  }

  // ---- kinds ----
  ValueKind KindOf(const Expr& e, const Scope* scope) {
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
        if (const FunctionInfo* f = ColumnAsFunction(e, scope)) return f->Result;
        const Source* src = ResolveSource(e.Ident, scope);
        if (!src) return ValueKind::Unknown;
        const std::string column = e.Ident.CanonicalPart(e.Ident.Parts.size() - 1);
        for (const auto& c : src->Columns) {
          if (platform::SameText(c.Name, column)) return c.Kind;
        }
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
          if (l == ValueKind::Date && r == ValueKind::Date) return ValueKind::Number;
          if (l == ValueKind::Date || (r == ValueKind::Date && e.Text == "+")) {
            return ValueKind::Date;
          }
          return ValueKind::Number;
        }
        return ValueKind::Number;
      }
      case ExprKind::Case: {
        const std::size_t first = e.HasOperand ? 2 : 1;
        return first < e.Args.size() ? KindOf(*e.Args[first], scope) : ValueKind::Unknown;
      }
      case ExprKind::Subquery: {
        std::vector<OutputColumn> columns;
        QueryColumns(*e.Sub, scope, columns);
        return columns.empty() ? ValueKind::Unknown : columns[0].Kind;
      }
      case ExprKind::Function:
        return FunctionKind(e, scope);
      default:
        return ValueKind::Number;  // conditions
    }
  }

  ValueKind FunctionKind(const Expr& e, const Scope* scope) {
    const std::string name = e.Ident.Canonical();
    if (const FunctionInfo* f = catalog_.FindFunction(name)) return f->Result;
    auto argKind = [&](std::size_t i) {
      return i < e.Args.size() ? KindOf(*e.Args[i], scope) : ValueKind::Unknown;
    };
    if (name == "DECODE") {
      const ValueKind k = argKind(2);
      return k == ValueKind::Unknown ? ValueKind::Text : k;
    }
    if (name == "NVL" || name == "NVL2") return argKind(name == "NVL" ? 0 : 1);
    if (name == "TO_CHAR" || name == "TRIM") return ValueKind::Text;
    if (const Builtin* b = FindBuiltin(name)) {
      return b->Result == ValueKind::Unknown ? argKind(0) : b->Result;
    }
    return ValueKind::Unknown;
  }

  // The output columns of a query, for views and result metadata.
  void QueryColumns(Query& q, const Scope* outer, std::vector<OutputColumn>& columns) {
    SelectCore& core = q.Cores[0];
    Scope scope = CoreScope(core, outer);
    for (const SelectItem& item : core.Items) {
      if (item.Star) {
        for (const Source& src : scope.Sources) {
          if (!item.StarQualifier.Empty() && !StarMatches(item.StarQualifier, src)) continue;
          columns.insert(columns.end(), src.Columns.begin(), src.Columns.end());
        }
      } else {
        columns.push_back({ItemName(item), KindOf(*item.Value, &scope)});
      }
    }
  }

  static bool StarMatches(const Name& qualifier, const Source& src) {
    if (qualifier.Parts.size() == 1) return qualifier.CanonicalPart(0) == src.Alias;
    return qualifier.Canonical() == src.Table;
  }

  Scope CoreScope(SelectCore& core, const Scope* outer) {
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

  // ---- emission ----
  std::string EmitQuery(Query& q, const Scope* outer, std::vector<OutputColumn>* columns) {
    std::string sql;
    for (std::size_t i = 0; i < q.Cores.size(); ++i) {
      if (i) sql += " " + q.Operators[i - 1] + " ";
      sql += EmitCore(q.Cores[i], outer, i == 0 ? columns : nullptr);
    }
    if (!q.OrderBy.empty()) {
      // ORDER BY sees the first branch's names (and, for a simple query, its
      // FROM list).
      Scope scope = CoreScope(q.Cores[0], outer);
      sql += " ORDER BY " + EmitOrder(q.OrderBy, q.Cores.size() == 1 ? &scope : outer);
    }
    return sql;
  }

  std::string EmitOrder(std::vector<OrderItem>& items, const Scope* scope) {
    std::string sql;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i) sql += ", ";
      sql += EmitExpr(*items[i].Value, scope);
      sql += items[i].Descending ? " DESC" : " ASC";
      // Oracle sorts NULL above every value.
      const int nulls = items[i].Nulls ? items[i].Nulls : (items[i].Descending ? 1 : 2);
      sql += nulls == 1 ? " NULLS FIRST" : " NULLS LAST";
    }
    return sql;
  }

  std::string EmitTableRef(TableRef& ref, const Source& src, const Scope* outer) {
    if (ref.View) {
      std::string sql = "(" + EmitQuery(*ref.View, outer, nullptr) + ")";
      if (!ref.Alias.empty()) sql += " AS " + Quote(ref.Alias);
      return sql;
    }
    return SqliteTableName(src.Table) + " AS " + Quote(src.Alias);
  }

  std::string EmitCore(SelectCore& core, const Scope* outer, std::vector<OutputColumn>* columns) {
    Scope scope = CoreScope(core, outer);
    std::string sql = core.Distinct ? "SELECT DISTINCT " : "SELECT ";

    // The FROM list, with (+) joins rewritten into LEFT JOINs.
    std::vector<Expr*> conjuncts;
    if (core.Where) SplitAnd(*core.Where, conjuncts);
    const std::size_t n = core.From.size();
    std::vector<int> optionalOf(conjuncts.size(), -1);
    std::vector<std::vector<std::size_t>> on(n);
    std::vector<std::vector<bool>> deps(n, std::vector<bool>(n, false));
    std::vector<bool> optional(n, false);
    bool anyMarker = false;
    for (std::size_t c = 0; c < conjuncts.size(); ++c) {
      std::vector<std::size_t> marked;
      std::vector<std::size_t> plain;
      CollectMarkers(*conjuncts[c], scope, marked, plain, false);
      if (marked.empty()) continue;
      anyMarker = true;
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
        if (p != o) deps[o][p] = true;
      }
    }
    if (anyMarker) {
      for (const TableRef& ref : core.From) {
        if (ref.Join != JoinKind::Comma) {
          Fail("ORA-25156: old style outer join (+) cannot be used with ANSI joins",
               ref.FirstToken);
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
      sql += EmitExpr(*item.Value, &scope);
      const std::string name = ItemName(item);
      sql += " AS " + Quote(name);
      if (columns) columns->push_back({name, KindOf(*item.Value, &scope)});
    }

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
            sql += " JOIN ";
            break;
        }
      }
      sql += EmitTableRef(ref, scope.Sources[i], outer);
      if (ref.On) sql += " ON " + EmitExpr(*ref.On, &scope);
      emitted[i] = true;
      firstEmitted = false;
    }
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
    for (std::size_t i = 0; i < n; ++i) {
      if (!emitted[i]) {
        Fail("ORA-01416: two tables cannot be outer-joined to each other", core.From[i].FirstToken);
      }
    }

    std::string where;
    for (std::size_t c = 0; c < conjuncts.size(); ++c) {
      if (optionalOf[c] >= 0) continue;
      if (!where.empty()) where += " AND ";
      where += "(" + EmitExpr(*conjuncts[c], &scope) + ")";
    }
    if (!where.empty()) sql += " WHERE " + where;
    if (!core.GroupBy.empty()) {
      sql += " GROUP BY ";
      for (std::size_t i = 0; i < core.GroupBy.size(); ++i) {
        if (i) sql += ", ";
        // A number groups by that constant in Oracle, never by a position.
        if (core.GroupBy[i]->Kind == ExprKind::Number) {
          sql += "(" + core.GroupBy[i]->Text + "+0)";
        } else {
          sql += EmitExpr(*core.GroupBy[i], &scope);
        }
      }
    }
    if (core.Having) sql += " HAVING " + EmitExpr(*core.Having, &scope);
    return sql;
  }

  void SplitAnd(Expr& e, std::vector<Expr*>& out) {
    if (e.Kind == ExprKind::Binary && e.Text == "AND") {
      SplitAnd(*e.Args[0], out);
      SplitAnd(*e.Args[1], out);
    } else {
      out.push_back(&e);
    }
  }

  // The sources of this query block that columns of `e` name, with and
  // without the (+) marker; subqueries are not entered.
  void CollectMarkers(const Expr& e, const Scope& scope, std::vector<std::size_t>& marked,
                      std::vector<std::size_t>& plain, bool underOr) {
    if (e.Kind == ExprKind::Column) {
      bool inCurrent = false;
      const Source* src = ResolveSource(e.Ident, &scope, &inCurrent);
      if (!src || !inCurrent) {
        if (e.OuterMarker && !src) Fail("ORA-00904: invalid identifier", e.FirstToken);
        return;
      }
      const auto index = static_cast<std::size_t>(src - scope.Sources.data());
      if (e.OuterMarker) {
        if (underOr) {
          Fail("ORA-01719: outer join operator (+) not allowed in operand of OR or IN",
               e.FirstToken);
        }
        marked.push_back(index);
      } else {
        plain.push_back(index);
      }
      return;
    }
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

  std::string Param(const std::string& name) {
    for (std::size_t i = 0; i < params_.size(); ++i) {
      if (params_[i] == name) return "?" + std::to_string(i + 1);
    }
    params_.push_back(name);
    return "?" + std::to_string(params_.size());
  }

  // The text side of a comparison with a date becomes a date, and the text
  // side of a comparison with a number a number, as Oracle converts.
  std::string Converted(const Expr& e, ValueKind want, const Scope* scope) {
    std::string sql = EmitExpr(e, scope);
    const ValueKind have = KindOf(e, scope);
    if (want == ValueKind::Date && have == ValueKind::Text) return "ora_to_date(" + sql + ")";
    if (want == ValueKind::Number && have == ValueKind::Text && e.Kind != ExprKind::String) {
      return "ora_to_number(" + sql + ")";
    }
    if (want == ValueKind::Text && have == ValueKind::Number) return "ora_char(" + sql + ")";
    if (want == ValueKind::Text && have == ValueKind::Date) return "ora_date_text(" + sql + ")";
    return sql;
  }

  void FlattenConcat(const Expr& e, std::vector<const Expr*>& parts) {
    if (e.Kind == ExprKind::Binary && e.Text == "||") {
      FlattenConcat(*e.Args[0], parts);
      FlattenConcat(*e.Args[1], parts);
    } else {
      parts.push_back(&e);
    }
  }

  std::string EmitExpr(const Expr& e, const Scope* scope) {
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
        return "(" + EmitExpr(*e.Args[0], scope) + ")";
      case ExprKind::Column:
        return EmitColumn(e, scope);
      case ExprKind::Unary:
        if (e.Text == "NOT") return "NOT (" + EmitExpr(*e.Args[0], scope) + ")";
        return e.Text + "(" + EmitExpr(*e.Args[0], scope) + ")";
      case ExprKind::Binary:
        return EmitBinary(e, scope);
      case ExprKind::Case:
        return EmitCase(e, scope);
      case ExprKind::Subquery:
        return "(" + EmitQuery(*e.Sub, scope, nullptr) + ")";
      case ExprKind::Exists:
        return std::string(e.Negated ? "NOT " : "") + "EXISTS (" +
               EmitQuery(*e.Sub, scope, nullptr) + ")";
      case ExprKind::InQuery:
        return EmitExpr(*e.Args[0], scope) + (e.Negated ? " NOT IN (" : " IN (") +
               EmitQuery(*e.Sub, scope, nullptr) + ")";
      case ExprKind::InList: {
        const ValueKind left = KindOf(*e.Args[0], scope);
        std::string sql = EmitExpr(*e.Args[0], scope) + (e.Negated ? " NOT IN (" : " IN (");
        for (std::size_t i = 1; i < e.Args.size(); ++i) {
          if (i > 1) sql += ", ";
          sql += Converted(*e.Args[i], left, scope);
        }
        return sql + ")";
      }
      case ExprKind::Between: {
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

  std::string EmitColumn(const Expr& e, const Scope* scope) {
    if (e.OuterMarker && !allowMarker_) {
      Fail("ORA-30563: outer join operator (+) is not allowed here", e.FirstToken);
    }
    if (const FunctionInfo* f = ColumnAsFunction(e, scope)) return f->SqlName + "()";
    const std::size_t parts = e.Ident.Parts.size();
    const std::string column = Quote(e.Ident.CanonicalPart(parts - 1));
    if (parts == 1) return column;
    if (parts == 2) return Quote(e.Ident.CanonicalPart(0)) + "." + column;
    if (parts == 3) {
      const Source* src = ResolveSource(e.Ident, scope);
      if (!src) Fail("ORA-00904: invalid identifier", e.FirstToken);
      return Quote(src->Alias) + "." + column;
    }
    Fail("ORA-00904: invalid identifier", e.FirstToken);
  }

  std::string EmitBinary(const Expr& e, const Scope* scope) {
    const Expr& l = *e.Args[0];
    const Expr& r = *e.Args[1];
    if (e.Text == "||") {
      std::vector<const Expr*> parts;
      FlattenConcat(e, parts);
      // SQLite limits a call's arguments: long chains nest.
      std::string sql;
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
      return "ora_div(" + EmitExpr(l, scope) + ", " + EmitExpr(r, scope) + ")";
    }
    if (IsComparison(e.Text)) {
      const ValueKind lk = KindOf(l, scope);
      const ValueKind rk = KindOf(r, scope);
      std::string ls = EmitExpr(l, scope);
      std::string rs = EmitExpr(r, scope);
      if (lk == ValueKind::Date && rk == ValueKind::Text) rs = Converted(r, lk, scope);
      if (rk == ValueKind::Date && lk == ValueKind::Text) ls = Converted(l, rk, scope);
      if (lk == ValueKind::Number && rk == ValueKind::Text) rs = Converted(r, lk, scope);
      if (rk == ValueKind::Number && lk == ValueKind::Text) ls = Converted(l, rk, scope);
      return ls + " " + e.Text + " " + rs;
    }
    if (e.Text == "AND" || e.Text == "OR") {
      return EmitExpr(l, scope) + " " + e.Text + " " + EmitExpr(r, scope);
    }
    return EmitExpr(l, scope) + " " + e.Text + " " + EmitExpr(r, scope);
  }

  std::string EmitCase(const Expr& e, const Scope* scope) {
    std::string sql = "CASE";
    std::size_t i = 0;
    if (e.HasOperand) sql += " " + EmitExpr(*e.Args[i++], scope);
    const std::size_t pairsEnd = e.HasElse ? e.Args.size() - 1 : e.Args.size();
    for (; i + 2 <= pairsEnd; i += 2) {
      sql += " WHEN " + EmitExpr(*e.Args[i], scope) + " THEN " + EmitExpr(*e.Args[i + 1], scope);
    }
    if (e.HasElse) sql += " ELSE " + EmitExpr(*e.Args.back(), scope);
    return sql + " END";
  }

  void CheckArgs(const Expr& e, std::size_t min, std::size_t max) {
    if (e.Args.size() < min || e.Args.size() > max) {
      Fail("ORA-00909: invalid number of arguments", e.FirstToken);
    }
  }

  std::string EmitArgs(const Expr& e, const Scope* scope, std::size_t from = 0) {
    std::string sql;
    for (std::size_t i = from; i < e.Args.size(); ++i) {
      if (i > from) sql += ", ";
      sql += EmitExpr(*e.Args[i], scope);
    }
    return sql;
  }

  std::string EmitWindow(const Expr& e, const Scope* scope) {
    if (!e.Over) return "";
    std::string sql = " OVER (";
    if (!e.Over->PartitionBy.empty()) {
      sql += "PARTITION BY ";
      for (std::size_t i = 0; i < e.Over->PartitionBy.size(); ++i) {
        if (i) sql += ", ";
        sql += EmitExpr(*e.Over->PartitionBy[i], scope);
      }
    }
    if (!e.Over->OrderBy.empty()) {
      if (!e.Over->PartitionBy.empty()) sql += " ";
      sql += "ORDER BY " + EmitOrder(e.Over->OrderBy, scope);
    }
    return sql + ")";
  }

  std::string EmitFunction(const Expr& e, const Scope* scope) {
    const std::string name = e.Ident.Canonical();
    if (const FunctionInfo* f = catalog_.FindFunction(name)) {
      return f->SqlName + "(" + EmitArgs(e, scope) + ")" + EmitWindow(e, scope);
    }
    if (e.Ident.Parts.size() > 1) Fail("ORA-00904: " + name + ": invalid identifier", e.FirstToken);
    if (e.Over && name != "COUNT" && name != "SUM" && name != "AVG" && name != "MIN" &&
        name != "MAX" && name != "ROW_NUMBER" && name != "RANK" && name != "DENSE_RANK" &&
        name != "LAG" && name != "LEAD" && name != "FIRST_VALUE" && name != "LAST_VALUE") {
      Fail("ORA-30484: missing window specification for this function", e.FirstToken);
    }
    if (name == "DECODE") {
      if (e.Args.size() < 3) Fail("ORA-00938: not enough arguments for function", e.FirstToken);
      return EmitDecode(e, scope);
    }
    if (name == "NVL") {
      CheckArgs(e, 2, 2);
      const ValueKind k = KindOf(*e.Args[0], scope);
      return "coalesce(" + EmitExpr(*e.Args[0], scope) + ", " + Converted(*e.Args[1], k, scope) +
             ")";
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
      const std::string side = e.Text.empty() ? "BOTH" : e.Text;
      return "ora_trim(" + EmitExpr(*e.Args[0], scope) + ", " +
             (e.Args.size() > 1 ? EmitExpr(*e.Args[1], scope) : std::string("' '")) + ", '" + side +
             "')";
    }
    if (name == "TRUNC" && !e.Args.empty() && KindOf(*e.Args[0], scope) == ValueKind::Date) {
      CheckArgs(e, 1, 2);
      return "ora_trunc_date(" + EmitArgs(e, scope) + ")";
    }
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
  std::string EmitDecode(const Expr& e, const Scope* scope) {
    if (e.Args.size() > 120) Fail("ORA-00939: too many arguments for function", e.FirstToken);
    const ValueKind searchKind = KindOf(*e.Args[1], scope);
    const ValueKind firstResult = KindOf(*e.Args[2], scope);
    const bool textResult = firstResult == ValueKind::Text || firstResult == ValueKind::Unknown;
    auto result = [&](const Expr& r) {
      return textResult ? Converted(r, ValueKind::Text, scope) : EmitExpr(r, scope);
    };
    std::string index = "ora_decode_index(" + Converted(*e.Args[0], searchKind, scope);
    std::string whens;
    std::size_t i = 1;
    for (int n = 1; i + 1 < e.Args.size(); i += 2, ++n) {
      index += ", " + Converted(*e.Args[i], searchKind, scope);
      whens += " WHEN " + std::to_string(n) + " THEN " + result(*e.Args[i + 1]);
    }
    std::string sql = "CASE " + index + ")" + whens;
    if (i < e.Args.size()) sql += " ELSE " + result(*e.Args[i]);
    return sql + " END";
  }

  // ---- other statements ----
  std::string TargetSql(TableRef& target, Scope& scope) {
    scope.Sources.push_back(MakeTableSource(target));
    std::string sql = SqliteTableName(scope.Sources[0].Table);
    if (!target.Alias.empty()) sql += " AS " + Quote(target.Alias);
    return sql;
  }

  std::string EmitInsert(Statement& s) {
    Scope scope;
    std::string sql = "INSERT INTO " + TargetSql(s.Target, scope);
    std::vector<ValueKind> kinds;
    if (!s.Columns.empty()) {
      sql += " (";
      for (std::size_t i = 0; i < s.Columns.size(); ++i) {
        if (i) sql += ", ";
        const std::string column = s.Columns[i].CanonicalPart(s.Columns[i].Parts.size() - 1);
        sql += Quote(column);
        ValueKind kind = ValueKind::Unknown;
        for (const auto& c : scope.Sources[0].Columns) {
          if (platform::SameText(c.Name, column)) kind = c.Kind;
        }
        kinds.push_back(kind);
      }
      sql += ")";
    }
    if (s.Select) return sql + " " + EmitQuery(*s.Select, nullptr, nullptr);
    if (!kinds.empty() && kinds.size() != s.Values.size()) {
      Fail(kinds.size() > s.Values.size() ? "ORA-00947: not enough values"
                                          : "ORA-00913: too many values",
           s.Values.empty() ? 0 : s.Values[0]->FirstToken);
    }
    Scope empty;
    sql += " VALUES (";
    for (std::size_t i = 0; i < s.Values.size(); ++i) {
      if (i) sql += ", ";
      const ValueKind want = i < kinds.size() ? kinds[i] : ValueKind::Unknown;
      sql += want == ValueKind::Date ? Converted(*s.Values[i], want, &empty)
                                     : EmitExpr(*s.Values[i], &empty);
    }
    return sql + ")";
  }

  std::string EmitUpdate(Statement& s) {
    Scope scope;
    std::string sql = "UPDATE " + TargetSql(s.Target, scope) + " SET ";
    for (std::size_t i = 0; i < s.Set.size(); ++i) {
      if (i) sql += ", ";
      const Name& column = s.Set[i].Column;
      sql += Quote(column.CanonicalPart(column.Parts.size() - 1)) + " = " +
             EmitExpr(*s.Set[i].Value, &scope);
    }
    if (s.Where) sql += " WHERE " + EmitExpr(*s.Where, &scope);
    return sql;
  }

  std::string EmitDelete(Statement& s) {
    Scope scope;
    std::string sql = "DELETE FROM " + TargetSql(s.Target, scope);
    if (s.Where) sql += " WHERE " + EmitExpr(*s.Where, &scope);
    return sql;
  }

  TranslatedCall EmitCall(ProcedureCall& call) {
    TranslatedCall out;
    out.Procedure = call.Procedure.Canonical();
    out.ArgCount = call.Args.size();
    if (call.Args.empty()) return out;
    Scope empty;
    out.ArgsSql = "SELECT ";
    for (std::size_t i = 0; i < call.Args.size(); ++i) {
      if (i) out.ArgsSql += ", ";
      out.ArgsSql += EmitExpr(*call.Args[i], &empty);
    }
    return out;
  }

  std::string_view sql_;
  const std::vector<Token>& tokens_;
  Catalog& catalog_;
  std::vector<std::string> params_;
  bool allowMarker_ = false;
};

}  // namespace

Translation Translate(std::string_view sql, Catalog& catalog) {
  ParsedStatement parsed = Parse(sql);
  Translator translator(sql, parsed, catalog);
  return translator.Run(parsed.Root);
}

}  // namespace r10::db::sqlite
