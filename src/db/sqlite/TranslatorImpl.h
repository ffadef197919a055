// The translator's internals, shared by its source files: the scopes that
// resolve names, the built-in functions, and the class that walks a parsed
// statement and writes SQLite text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/sqlite/Ast.h"
#include "db/sqlite/Lexer.h"
#include "db/sqlite/Parser.h"
#include "db/sqlite/Translator.h"

namespace r10::db::sqlite::detail {

inline std::string Quote(const std::string& identifier) {
  return SqliteTableName(identifier);
}

inline std::string QuoteLiteral(const std::string& text) {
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

inline constexpr Builtin kBuiltins[] = {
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

inline const Builtin* FindBuiltin(const std::string& name) {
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

inline bool IsComparison(const std::string& op) {
  return op == "=" || op == "<>" || op == "<" || op == "<=" || op == ">" || op == ">=";
}

// Whether `e` aggregates rows outside any subquery: COUNT, SUM, AVG, MIN or MAX
// of one argument, and window functions too when `windowsToo`.
bool AggregatesRows(const Expr& e, bool windowsToo);

class Translator {
 public:
  Translator(std::string_view sql, ParsedStatement& parsed, Catalog& catalog)
      : sql_(sql), tokens_(parsed.Tokens), catalog_(catalog) {}

  Translation Run(Statement& s);

 private:
  [[noreturn]] void Fail(const std::string& what, std::size_t token) const;
  // ---- names Oracle derives ----
  std::string DerivedName(std::size_t first, std::size_t end) const;
  std::string ItemName(const SelectItem& item) const;
  // ---- sources ----
  Source MakeTableSource(const TableRef& ref);
  // Finds the source a column reference names; null when none in reach.
  const Source* ResolveSource(const Name& name, const Scope* scope, bool* inCurrent = nullptr);
  bool IsAlias(const std::string& alias, const Scope* scope) const;
  // A bare name that is really a call of a registered function without
  // parentheses (KARVO.PKG_KARVO.GET_EMPRESA).
  const FunctionInfo* ColumnAsFunction(const Expr& e, const Scope* scope);
  // ---- kinds ----
  ValueKind KindOf(const Expr& e, const Scope* scope);
  ValueKind FunctionKind(const Expr& e, const Scope* scope);
  // The output columns of a query, for views and result metadata.
  void QueryColumns(Query& q, const Scope* outer, std::vector<OutputColumn>& columns);
  static bool StarMatches(const Name& qualifier, const Source& src);
  Scope CoreScope(SelectCore& core, const Scope* outer);
  // ---- emission ----
  std::string EmitQuery(Query& q, const Scope* outer, std::vector<OutputColumn>* columns);
  std::string EmitOrder(std::vector<OrderItem>& items, const Scope* scope);
  std::string EmitTableRef(TableRef& ref, const Source& src, const Scope* outer);
  // `alone`: the block is its query's only one (a WITH may lead it).
  // `distinct`: its GROUP BY is emitted as DISTINCT (GroupsAsDistinct).
  std::string EmitCore(SelectCore& core, const Scope* outer, std::vector<OutputColumn>* columns,
                       bool alone, bool distinct = false);
  // A GROUP BY without aggregates whose keys are the select list is a
  // DISTINCT, which looks each row up among the groups found so far instead
  // of sorting every row; the groups then come in the order GROUP BY gave
  // them once the query's ORDER BY is followed by the keys' positions
  // (`positions`, 1-based, in GROUP BY order).
  static bool GroupsAsDistinct(const Query& q, std::vector<std::size_t>& positions);
  void SplitAnd(Expr& e, std::vector<Expr*>& out);
  // The sources of this query block that columns of `e` name, with and
  // without the (+) marker; subqueries are not entered.
  void CollectMarkers(const Expr& e, const Scope& scope, std::vector<std::size_t>& marked,
                      std::vector<std::size_t>& plain, bool underOr);
  std::string Param(const std::string& name);
  // The text side of a comparison with a date becomes a date, and the text
  // side of a comparison with a number a number, as Oracle converts.
  std::string Converted(const Expr& e, ValueKind want, const Scope* scope);
  void FlattenConcat(const Expr& e, std::vector<const Expr*>& parts);
  std::string EmitExpr(const Expr& e, const Scope* scope);
  std::string EmitColumn(const Expr& e, const Scope* scope);
  std::string EmitBinary(const Expr& e, const Scope* scope, bool truthOnly);
  // `x IN (SELECT c FROM t WHERE ...)` where only its truth counts, over a
  // session table with an index that leads with c (or with a column the
  // subquery fixes, then c): EXISTS, which probes the index per row, instead
  // of a list of every row of t built per run. Nothing when it does not apply.
  std::optional<std::string> InAsExists(const Expr& e, const Scope* scope);
  std::string EmitCase(const Expr& e, const Scope* scope);
  // `:P = n` or `n = :P` with a number n, as a guard; nothing otherwise.
  static std::optional<Translation::Guard> GuardOf(const Expr& e);
  void CheckArgs(const Expr& e, std::size_t min, std::size_t max);
  std::string EmitArgs(const Expr& e, const Scope* scope, std::size_t from = 0);
  std::string EmitWindow(const Expr& e, const Scope* scope);
  std::string ConstantOverPartition(const Expr& e, const std::string& name, const Scope* scope);
  // A column reference this translation can place (a source that has it).
  bool PlacedColumn(const Expr& c, const Scope* scope);
  bool OrderedByItsPartition(const Expr& e, const Scope* scope);
  std::string EmitFunction(const Expr& e, const Scope* scope);
  // ---- counts over whole partitions ----
  // COUNT(*) over a whole partition in a DISTINCT block of a SELECT: each
  // partition is counted once, in a table of counts read by key, instead of
  // the window carrying every joined row through a sort and a buffer of its
  // partition. Only where evaluating the block's FROM and WHERE a second time
  // reads the same rows: plain tables, no registered function, no clock.
  struct PartitionCount {
    std::string Name;
    std::vector<std::string> Keys;
  };
  bool CountsPartitionsOnce(const SelectCore& core, const Scope* outer, bool alone) const;
  bool Repeatable(const Expr& e) const;
  bool Repeatable(const Query& q) const;
  bool Repeatable(const SelectCore& core) const;
  bool WholePartitionCount(const Expr& e, const Scope* scope);
  std::string CountOverPartition(const Expr& e, const Scope* scope);
  // The WITH that leads a block counting its partitions: `fromWhere` is the
  // block's FROM and WHERE as emitted.
  static std::string PartitionCountsTable(const std::vector<PartitionCount>& counts,
                                          const std::string& fromWhere);
  // DECODE compares with NULL matching NULL, converts the operand to the
  // first search's kind, and gives text whenever its first result is text or
  // NULL. The operand is evaluated once (ora_decode_index finds the first
  // matching search); the results stay lazy inside CASE.
  std::string EmitDecode(const Expr& e, const Scope* scope);
  // ---- other statements ----
  std::string TargetSql(TableRef& target, Scope& scope);
  std::string EmitInsert(Statement& s);
  std::string EmitUpdate(Statement& s);
  std::string EmitDelete(Statement& s);
  TranslatedCall EmitCall(ProcedureCall& call);

  std::string_view sql_;
  const std::vector<Token>& tokens_;
  Catalog& catalog_;
  std::vector<std::string> params_;
  bool allowMarker_ = false;
  // Set for the expression emitted next when only whether it is true counts
  // (a WHERE conjunct, and the AND and OR below it): NULL and FALSE alike.
  bool truthOnly_ = false;
  // The `:P = n` tests that AND in what is being emitted, and what the
  // emission found of the session's tables and registered functions.
  std::vector<Translation::Guard> guards_;
  std::vector<std::vector<Translation::Guard>> sessionReads_;
  bool callsRegistered_ = false;
  // Set while a SELECT statement is emitted, and while the select list of a
  // block counting its partitions once is (the counts it asks for).
  bool countsAllowed_ = false;
  std::vector<PartitionCount>* partitionCounts_ = nullptr;
  int partitionCountsMade_ = 0;
};

}  // namespace r10::db::sqlite::detail
