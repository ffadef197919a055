/*
 * Parses Oracle statements by recursive descent into a syntax tree. Parse tokenizes the text and
 * ParseStatement picks the statement by its first word; from there each method consumes the tokens
 * of its own construct and leaves pos_ just behind them. Queries nest through ParseQuery, which
 * serves whole statements, inline views and subqueries alike. maxHeight_ is shared by these nested
 * calls to measure how tall the tree grows, and errors leave through Fail with an ORA code.
 */
#include "db/sqlite/Parser.h"

#include <algorithm>
#include <initializer_list>

#include "db/sqlite/ParserImpl.h"
#include "platform/Error.h"
#include "platform/Text.h"

namespace r10::db::sqlite {

// Unquoted names ignore case and are put in capitals, quoted ones stay as written: emp becomes
// EMP, "Emp" stays Emp. Parts and Quoted run in parallel, and at() throws for a bad index before
// Parts is read.
std::string Name::CanonicalPart(std::size_t index) const {
  return Quoted.at(index) ? Parts[index] : platform::UpperCase(Parts[index]);
}

std::string Name::Canonical() const {
  std::string text;
  for (std::size_t i = 0; i < Parts.size(); ++i) {
    if (i) text += '.';
    text += CanonicalPart(i);
  }
  return text;
}

namespace detail {
namespace {

// Unquoted words that ParsePrimary refuses as the start of a name. SYSDATE and USER are absent
// because they may also be ordinary names, depending on what follows.
const std::initializer_list<std::string_view> kReserved = {
    "SELECT",  "FROM",  "WHERE",  "GROUP", "HAVING",   "ORDER", "UNION", "MINUS",   "INTERSECT",
    "CONNECT", "START", "INTO",   "ON",    "JOIN",     "LEFT",  "RIGHT", "INNER",   "FULL",
    "CROSS",   "AND",   "OR",     "NOT",   "IS",       "IN",    "LIKE",  "BETWEEN", "ESCAPE",
    "THEN",    "WHEN",  "ELSE",   "END",   "AS",       "BY",    "ASC",   "DESC",    "NULLS",
    "FOR",     "WITH",  "VALUES", "SET",   "DISTINCT", "ALL",   "CASE",  "OVER",    "PARTITION",
    "EXISTS",  "NULL",  "OUTER",  "USING", "PRIOR",    "LOOP",  "BEGIN"};

}  // namespace

bool IsReserved(const Token& token) {
  // A quoted identifier is never reserved, so "SELECT" in quotes can name a column.
  if (token.Kind != TokenKind::Identifier) return false;
  for (auto word : kReserved) {
    if (token.IsWord(word)) return true;
  }
  return false;
}

Statement Parser::ParseStatement() {
  Statement s;
  const Token& first = Peek();
  if (first.IsWord("SELECT") || first.IsSymbol("(")) {
    s.Kind = StatementKind::Select;
    s.Select = ParseQuery();
  } else if (first.IsWord("INSERT")) {
    ParseInsert(s);
  } else if (first.IsWord("UPDATE")) {
    ParseUpdate(s);
  } else if (first.IsWord("DELETE")) {
    ParseDelete(s);
  } else if (first.IsWord("BEGIN")) {
    ParseBlock(s);
    // A block returns here, before the checks below that refuse a closing semicolon.
    if (!AtEnd()) Fail("ORA-06550: text after END;");
    return s;
  } else if (first.IsWord("SET")) {
    ParseSetRole(s);
  } else if (first.IsWord("COMMIT") || first.IsWord("ROLLBACK")) {
    s.Kind = first.IsWord("COMMIT") ? StatementKind::Commit : StatementKind::Rollback;
    Advance();
    if (Peek().IsWord("WORK")) Advance();
  } else {
    Fail("ORA-00900: invalid SQL statement");
  }
  // Tested ahead of the general check so that a semicolon gets its own error code.
  if (Peek().IsSymbol(";")) Fail("ORA-00911: invalid character");
  if (!AtEnd()) Fail("ORA-00933: SQL command not properly ended");
  return s;
}

// ---- queries ----
std::unique_ptr<Query> Parser::ParseQuery() {
  DepthGuard guard(*this);
  // The height is measured for this query alone: the outer maximum is set aside, counting restarts
  // at 0, and the larger of the two is put back at the end. With 3 outside and 4 found inside,
  // Height is 5 and maxHeight_ becomes 5; with 1 inside, Height is 2 and maxHeight_ stays 3.
  const int outerMax = maxHeight_;
  maxHeight_ = 0;
  auto q = std::make_unique<Query>();
  q->Cores.push_back(ParseCore());
  for (;;) {
    std::string op;
    if (AcceptWord("UNION")) {
      op = AcceptWord("ALL") ? "UNION ALL" : "UNION";
    } else if (AcceptWord("MINUS")) {
      op = "EXCEPT";
    } else if (AcceptWord("INTERSECT")) {
      op = "INTERSECT";
    } else {
      break;
    }
    // Operators[i] stands between Cores[i] and Cores[i + 1], so there is one core more than
    // operators. The list is flat and in source order, without precedence among the operators.
    // MINUS is stored under SQLite's name, EXCEPT.
    q->Operators.push_back(op);
    q->Cores.push_back(ParseCore());
  }
  if (Peek().IsWord("ORDER")) {
    Advance();
    ExpectWord("BY", "ORA-00924: missing BY keyword");
    q->OrderBy = ParseOrderList();
  }
  q->Height = maxHeight_ + 1;
  if (q->Height > kMaxHeight) Fail("ORA-01706: expression too complex");
  maxHeight_ = std::max(outerMax, q->Height);
  return q;
}

// Also used for the ORDER BY inside OVER. Nulls is 1 for FIRST and 2 for LAST, and keeps its
// default if the statement says nothing.
std::vector<OrderItem> Parser::ParseOrderList() {
  std::vector<OrderItem> items;
  do {
    OrderItem item;
    item.Value = ParseExpr();
    if (AcceptWord("DESC")) {
      item.Descending = true;
    } else {
      AcceptWord("ASC");
    }
    if (AcceptWord("NULLS")) {
      if (AcceptWord("FIRST")) {
        item.Nulls = 1;
      } else {
        ExpectWord("LAST", "ORA-00933: SQL command not properly ended");
        item.Nulls = 2;
      }
    }
    items.push_back(std::move(item));
  } while (AcceptSymbol(","));
  return items;
}

SelectCore Parser::ParseCore() {
  SelectCore core;
  core.FirstToken = pos_;
  ExpectWord("SELECT", "ORA-00928: missing SELECT keyword");
  if (AcceptWord("DISTINCT") || AcceptWord("UNIQUE")) {
    core.Distinct = true;
  } else {
    AcceptWord("ALL");
  }
  do {
    core.Items.push_back(ParseSelectItem());
  } while (AcceptSymbol(","));
  // FROM is mandatory, as in Oracle. The clauses after it are accepted in this order only; one
  // that comes too early or twice is left over for the caller to refuse.
  ExpectWord("FROM", "ORA-00923: FROM keyword not found where expected");
  ParseFromList(core.From);
  if (AcceptWord("WHERE")) core.Where = ParseExpr();
  if (Peek().IsWord("GROUP")) {
    Advance();
    ExpectWord("BY", "ORA-00924: missing BY keyword");
    do {
      core.GroupBy.push_back(ParseExpr());
    } while (AcceptSymbol(","));
  }
  if (AcceptWord("HAVING")) core.Having = ParseExpr();
  return core;
}

SelectItem Parser::ParseSelectItem() {
  SelectItem item;
  item.FirstToken = pos_;
  if (Peek().IsSymbol("*")) {
    Advance();
    item.Star = true;
    item.EndToken = pos_;
    return item;
  }
  // q.* and schema.table.*
  {
    // Looks ahead without consuming, as a.b and a.b.* start alike. For a.b.* the loop steps over
    // two pairs to 4 and finds the star there; for a.b it stops at 2 on b, and ParseExpr starts
    // from the untouched position.
    std::size_t ahead = 0;
    while (IsNameToken(Peek(ahead)) && Peek(ahead + 1).IsSymbol("."))
      ahead += 2;
    if (ahead > 0 && Peek(ahead).IsSymbol("*")) {
      item.StarQualifier = ParseName();
      ExpectSymbol(".", "ORA-00936: missing expression");
      ExpectSymbol("*", "ORA-00936: missing expression");
      item.Star = true;
      item.EndToken = pos_;
      return item;
    }
  }
  item.Value = ParseExpr();
  // Taken before the alias, so the range from FirstToken up to EndToken covers the expression
  // only.
  item.EndToken = pos_;
  ParseAlias(item.Alias, item.AliasQuoted, true);
  return item;
}

// An alias is optional unless AS was read, after which a name must follow. Without one, alias and
// quoted are left untouched.
void Parser::ParseAlias(std::string& alias, bool& quoted, bool allowAs) {
  if (allowAs && AcceptWord("AS")) {
    if (!IsNameToken(Peek())) Fail("ORA-00923: FROM keyword not found where expected");
  }
  if (IsNameToken(Peek())) {
    quoted = Peek().Kind == TokenKind::QuotedIdentifier;
    alias = quoted ? Peek().Text : platform::UpperCase(Peek().Text);
    Advance();
  }
}

void Parser::ParseFromList(std::vector<TableRef>& from) {
  from.push_back(ParseTableRef(JoinKind::Comma));
  for (;;) {
    if (AcceptSymbol(",")) {
      from.push_back(ParseTableRef(JoinKind::Comma));
      continue;
    }
    // The list stays flat, each entry recording how it joins what stands before it. INNER and
    // CROSS are consumed only if JOIN follows, whereas LEFT commits at once and then demands it.
    JoinKind kind;
    if (AcceptWord("JOIN")) {
      kind = JoinKind::Inner;
    } else if (Peek().IsWord("INNER") && Peek(1).IsWord("JOIN")) {
      Advance();
      Advance();
      kind = JoinKind::Inner;
    } else if (Peek().IsWord("LEFT")) {
      Advance();
      AcceptWord("OUTER");
      ExpectWord("JOIN", "ORA-00905: missing keyword");
      kind = JoinKind::Left;
    } else if (Peek().IsWord("CROSS") && Peek(1).IsWord("JOIN")) {
      Advance();
      Advance();
      kind = JoinKind::Cross;
    } else {
      break;
    }
    TableRef ref = ParseTableRef(kind);
    if (kind != JoinKind::Cross) {
      ExpectWord("ON", "ORA-00905: missing keyword");
      ref.On = ParseExpr();
    }
    from.push_back(std::move(ref));
  }
}

TableRef Parser::ParseTableRef(JoinKind join) {
  TableRef ref;
  ref.Join = join;
  ref.FirstToken = pos_;
  if (AcceptSymbol("(")) {
    ref.View = ParseQuery();
    ExpectSymbol(")", "ORA-00907: missing right parenthesis");
  } else {
    ref.Table = ParseName();
    // At most schema.table is accepted.
    if (ref.Table.Parts.size() > 2) Fail("ORA-00933: SQL command not properly ended");
  }
  ParseAlias(ref.Alias, ref.AliasQuoted, false);
  return ref;
}

}  // namespace detail

ParsedStatement Parse(std::string_view sql) {
  ParsedStatement parsed;
  parsed.Tokens = Tokenize(sql);
  // A trailing ';' belongs to blocks only; SQL statements may not carry one.
  detail::Parser parser(sql, parsed.Tokens);
  // The tree refers to tokens by index, which is why the token list is returned along with it.
  parsed.Root = parser.ParseStatement();
  return parsed;
}

}  // namespace r10::db::sqlite
