// The parsed form of an Oracle statement. Every node remembers the tokens it
// came from, for error positions and for the names Oracle derives from an
// expression's text.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace r10::db::sqlite {

struct Expr;
struct Query;
using ExprPtr = std::unique_ptr<Expr>;

// An identifier chain such as KARVO.PKG_KARVO.GET_EMPRESA or t."Col".
struct Name {
  std::vector<std::string> Parts;
  std::vector<bool> Quoted;

  bool Empty() const { return Parts.empty(); }
  // Oracle's canonical form: unquoted parts upper-cased, joined with dots.
  std::string Canonical() const;
  std::string CanonicalPart(std::size_t index) const;
};

enum class ExprKind {
  Number,
  String,
  Null,
  Param,
  Column,    // Name; OuterMarker when followed by (+)
  Star,      // the * of COUNT(*)
  Function,  // Name(Args) [OVER (...)]
  Unary,     // Op: "-", "+", "NOT"
  Binary,    // Op: OR AND = <> < <= > >= + - || * /
  Case,      // Args: [operand,] when, then, ..., [else]; HasOperand, HasElse
  Subquery,  // scalar subquery
  Exists,
  InList,   // Args[0] IN (Args[1..])
  InQuery,  // Args[0] IN (Subquery)
  Between,  // Args[0] BETWEEN Args[1] AND Args[2]
  Like,     // Args[0] LIKE Args[1] [ESCAPE Args[2]]
  IsNull,   // Args[0] IS [NOT] NULL
  Paren,    // ( Args[0] )
  Keyword,  // SYSDATE, USER: Text holds it upper-cased
};

struct OrderItem {
  ExprPtr Value;
  bool Descending = false;
  int Nulls = 0;  // 0 not written, 1 FIRST, 2 LAST
};

struct Window {
  std::vector<ExprPtr> PartitionBy;
  std::vector<OrderItem> OrderBy;
};

struct Expr {
  ExprKind Kind = ExprKind::Null;
  std::string Text;  // literal, parameter name, operator, keyword
  Name Ident;        // column or function name
  bool OuterMarker = false;
  bool Negated = false;   // NOT IN / NOT LIKE / NOT BETWEEN / IS NOT NULL / NOT EXISTS
  bool Distinct = false;  // aggregate DISTINCT
  bool HasOperand = false;
  bool HasElse = false;
  std::vector<ExprPtr> Args;
  std::unique_ptr<Query> Sub;
  std::unique_ptr<Window> Over;
  std::size_t FirstToken = 0;  // token range [FirstToken, EndToken)
  std::size_t EndToken = 0;
  int Height = 1;  // of the tree below, subqueries included
};

struct SelectItem {
  ExprPtr Value;  // null for * and q.*
  bool Star = false;
  Name StarQualifier;  // empty for a bare *
  std::string Alias;
  bool AliasQuoted = false;
  std::size_t FirstToken = 0;
  std::size_t EndToken = 0;
};

enum class JoinKind { Comma, Inner, Left, Cross };

struct TableRef {
  Name Table;                   // empty for an inline view
  std::unique_ptr<Query> View;  // inline view
  std::string Alias;
  bool AliasQuoted = false;
  JoinKind Join = JoinKind::Comma;
  ExprPtr On;
  std::size_t FirstToken = 0;
};

struct SelectCore {
  bool Distinct = false;
  std::vector<SelectItem> Items;
  std::vector<TableRef> From;
  ExprPtr Where;
  std::vector<ExprPtr> GroupBy;
  ExprPtr Having;
  std::size_t FirstToken = 0;
};

struct Query {
  std::vector<SelectCore> Cores;
  std::vector<std::string> Operators;  // between cores: UNION, UNION ALL, INTERSECT, MINUS
  std::vector<OrderItem> OrderBy;
  int Height = 1;
};

struct ProcedureCall {
  Name Procedure;
  std::vector<ExprPtr> Args;
  std::size_t FirstToken = 0;
};

enum class StatementKind { Select, Insert, Update, Delete, Block, SetRole, Commit, Rollback };

struct Assignment {
  Name Column;
  ExprPtr Value;
};

struct Statement {
  StatementKind Kind = StatementKind::Select;
  std::unique_ptr<Query> Select;     // SELECT, INSERT ... SELECT
  TableRef Target;                   // INSERT, UPDATE, DELETE
  std::vector<Name> Columns;         // INSERT
  std::vector<ExprPtr> Values;       // INSERT ... VALUES
  std::vector<Assignment> Set;       // UPDATE
  ExprPtr Where;                     // UPDATE, DELETE
  std::vector<ProcedureCall> Calls;  // BEGIN ... END;
  std::string Role;                  // SET ROLE
  std::string RolePassword;
  bool RoleHasPassword = false;
};

}  // namespace r10::db::sqlite
