#include "db/sqlite/Parser.h"

#include <algorithm>
#include <initializer_list>

#include "platform/Error.h"
#include "platform/Text.h"

namespace r10::db::sqlite {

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

namespace {

// Deep enough for any statement a person writes; shallow enough that the
// recursion can never exhaust the stack (also under sanitizers).
constexpr int kMaxDepth = 96;
// Operator chains grow the tree without recursion here, but walking and
// freeing the tree recurse: its height is bounded too.
constexpr int kMaxHeight = 400;

const std::initializer_list<std::string_view> kReserved = {
    "SELECT",  "FROM",  "WHERE",  "GROUP", "HAVING",   "ORDER", "UNION", "MINUS",   "INTERSECT",
    "CONNECT", "START", "INTO",   "ON",    "JOIN",     "LEFT",  "RIGHT", "INNER",   "FULL",
    "CROSS",   "AND",   "OR",     "NOT",   "IS",       "IN",    "LIKE",  "BETWEEN", "ESCAPE",
    "THEN",    "WHEN",  "ELSE",   "END",   "AS",       "BY",    "ASC",   "DESC",    "NULLS",
    "FOR",     "WITH",  "VALUES", "SET",   "DISTINCT", "ALL",   "CASE",  "OVER",    "PARTITION",
    "EXISTS",  "NULL",  "OUTER",  "USING", "PRIOR",    "LOOP",  "BEGIN"};

bool IsReserved(const Token& token) {
  if (token.Kind != TokenKind::Identifier) return false;
  for (auto word : kReserved) {
    if (token.IsWord(word)) return true;
  }
  return false;
}

class Parser {
 public:
  Parser(std::string_view sql, std::vector<Token>& tokens) : sql_(sql), t_(tokens) {}

  Statement ParseStatement() {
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
    if (Peek().IsSymbol(";")) Fail("ORA-00911: invalid character");
    if (!AtEnd()) Fail("ORA-00933: SQL command not properly ended");
    return s;
  }

 private:
  // ---- token helpers ----
  const Token& Peek(std::size_t ahead = 0) const {
    const std::size_t i = pos_ + ahead;
    return i < t_.size() ? t_[i] : t_.back();
  }
  const Token& Advance() {
    const Token& token = t_[pos_];
    if (pos_ + 1 < t_.size()) ++pos_;
    return token;
  }
  bool AtEnd() const { return Peek().Kind == TokenKind::End; }
  bool AcceptWord(std::string_view word) {
    if (!Peek().IsWord(word)) return false;
    Advance();
    return true;
  }
  bool AcceptSymbol(std::string_view symbol) {
    if (!Peek().IsSymbol(symbol)) return false;
    Advance();
    return true;
  }
  void ExpectWord(std::string_view word, const char* error) {
    if (!AcceptWord(word)) Fail(error);
  }
  void ExpectSymbol(std::string_view symbol, const char* error) {
    if (!AcceptSymbol(symbol)) Fail(error);
  }
  [[noreturn]] void Fail(const std::string& what) const {
    throw Error(what + " (" + DescribePosition(sql_, Peek().Offset) + ")");
  }

  struct DepthGuard {
    explicit DepthGuard(Parser& p) : parser(p) {
      if (++parser.depth_ > kMaxDepth) parser.Fail("ORA-00972: statement nested too deeply");
    }
    ~DepthGuard() { --parser.depth_; }
    Parser& parser;
  };

  ExprPtr Node(ExprKind kind, std::size_t first) {
    auto e = std::make_unique<Expr>();
    e->Kind = kind;
    e->FirstToken = first;
    return e;
  }
  ExprPtr Finish(ExprPtr e) {
    e->EndToken = pos_;
    int height = e->Sub ? e->Sub->Height : 0;
    for (const auto& arg : e->Args) {
      if (arg) height = std::max(height, arg->Height);
    }
    if (e->Over) {
      for (const auto& p : e->Over->PartitionBy)
        height = std::max(height, p->Height);
      for (const auto& o : e->Over->OrderBy)
        height = std::max(height, o.Value->Height);
    }
    e->Height = height + 1;
    if (e->Height > kMaxHeight) Fail("ORA-01706: expression too complex");
    maxHeight_ = std::max(maxHeight_, e->Height);
    return e;
  }

  bool IsNameToken(const Token& token) const {
    return token.Kind == TokenKind::QuotedIdentifier ||
           (token.Kind == TokenKind::Identifier && !IsReserved(token));
  }

  Name ParseName() {
    Name name;
    for (;;) {
      const Token& token = Peek();
      if (!IsNameToken(token)) Fail("ORA-00904: invalid identifier");
      name.Parts.push_back(token.Text);
      name.Quoted.push_back(token.Kind == TokenKind::QuotedIdentifier);
      Advance();
      if (!(Peek().IsSymbol(".") && IsNameToken(Peek(1)))) break;
      Advance();
    }
    return name;
  }

  // ---- queries ----
  std::unique_ptr<Query> ParseQuery() {
    DepthGuard guard(*this);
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

  std::vector<OrderItem> ParseOrderList() {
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

  SelectCore ParseCore() {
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

  SelectItem ParseSelectItem() {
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
    item.EndToken = pos_;
    ParseAlias(item.Alias, item.AliasQuoted, true);
    return item;
  }

  void ParseAlias(std::string& alias, bool& quoted, bool allowAs) {
    if (allowAs && AcceptWord("AS")) {
      if (!IsNameToken(Peek())) Fail("ORA-00923: FROM keyword not found where expected");
    }
    if (IsNameToken(Peek())) {
      quoted = Peek().Kind == TokenKind::QuotedIdentifier;
      alias = quoted ? Peek().Text : platform::UpperCase(Peek().Text);
      Advance();
    }
  }

  void ParseFromList(std::vector<TableRef>& from) {
    from.push_back(ParseTableRef(JoinKind::Comma));
    for (;;) {
      if (AcceptSymbol(",")) {
        from.push_back(ParseTableRef(JoinKind::Comma));
        continue;
      }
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

  TableRef ParseTableRef(JoinKind join) {
    TableRef ref;
    ref.Join = join;
    ref.FirstToken = pos_;
    if (AcceptSymbol("(")) {
      ref.View = ParseQuery();
      ExpectSymbol(")", "ORA-00907: missing right parenthesis");
    } else {
      ref.Table = ParseName();
      if (ref.Table.Parts.size() > 2) Fail("ORA-00933: SQL command not properly ended");
    }
    ParseAlias(ref.Alias, ref.AliasQuoted, false);
    return ref;
  }

  // ---- expressions ----
  ExprPtr ParseExpr() {
    DepthGuard guard(*this);
    return ParseOr();
  }

  ExprPtr Binary(std::string op, ExprPtr left, ExprPtr right) {
    auto e = Node(ExprKind::Binary, left->FirstToken);
    e->Text = std::move(op);
    e->Args.push_back(std::move(left));
    e->Args.push_back(std::move(right));
    return Finish(std::move(e));
  }

  ExprPtr ParseOr() {
    ExprPtr left = ParseAnd();
    while (AcceptWord("OR"))
      left = Binary("OR", std::move(left), ParseAnd());
    return left;
  }

  ExprPtr ParseAnd() {
    ExprPtr left = ParseNot();
    while (AcceptWord("AND"))
      left = Binary("AND", std::move(left), ParseNot());
    return left;
  }

  ExprPtr ParseNot() {
    if (Peek().IsWord("NOT") && !Peek(1).IsWord("EXISTS")) {
      DepthGuard guard(*this);
      const std::size_t first = pos_;
      Advance();
      auto e = Node(ExprKind::Unary, first);
      e->Text = "NOT";
      e->Args.push_back(ParseNot());
      return Finish(std::move(e));
    }
    return ParseComparison();
  }

  ExprPtr ParseComparison() {
    ExprPtr left = ParseAdditive();
    const std::size_t first = left->FirstToken;
    for (auto op : {"=", "<>", "!=", "^=", "<", "<=", ">", ">="}) {
      if (Peek().IsSymbol(op)) {
        Advance();
        std::string text = op;
        if (text == "!=" || text == "^=") text = "<>";
        return Binary(text, std::move(left), ParseAdditive());
      }
    }
    if (AcceptWord("IS")) {
      auto e = Node(ExprKind::IsNull, first);
      e->Negated = AcceptWord("NOT");
      ExpectWord("NULL", "ORA-00908: missing NULL keyword");
      e->Args.push_back(std::move(left));
      return Finish(std::move(e));
    }
    bool negated = false;
    if (Peek().IsWord("NOT") &&
        (Peek(1).IsWord("IN") || Peek(1).IsWord("LIKE") || Peek(1).IsWord("BETWEEN"))) {
      Advance();
      negated = true;
    }
    if (AcceptWord("IN")) {
      ExpectSymbol("(", "ORA-00906: missing left parenthesis");
      ExprPtr e;
      if (Peek().IsWord("SELECT")) {
        e = Node(ExprKind::InQuery, first);
        e->Sub = ParseQuery();
      } else {
        e = Node(ExprKind::InList, first);
        e->Args.push_back(nullptr);
        do {
          e->Args.push_back(ParseExpr());
        } while (AcceptSymbol(","));
      }
      ExpectSymbol(")", "ORA-00907: missing right parenthesis");
      if (e->Args.empty()) e->Args.push_back(nullptr);
      e->Args[0] = std::move(left);
      e->Negated = negated;
      return Finish(std::move(e));
    }
    if (AcceptWord("LIKE")) {
      auto e = Node(ExprKind::Like, first);
      e->Negated = negated;
      e->Args.push_back(std::move(left));
      e->Args.push_back(ParseAdditive());
      if (AcceptWord("ESCAPE")) e->Args.push_back(ParseAdditive());
      return Finish(std::move(e));
    }
    if (AcceptWord("BETWEEN")) {
      auto e = Node(ExprKind::Between, first);
      e->Negated = negated;
      e->Args.push_back(std::move(left));
      e->Args.push_back(ParseAdditive());
      ExpectWord("AND", "ORA-00905: missing keyword");
      e->Args.push_back(ParseAdditive());
      return Finish(std::move(e));
    }
    if (negated) Fail("ORA-00920: invalid relational operator");
    return left;
  }

  ExprPtr ParseAdditive() {
    ExprPtr left = ParseMultiplicative();
    for (;;) {
      std::string op;
      if (Peek().IsSymbol("+") || Peek().IsSymbol("-") || Peek().IsSymbol("||")) {
        op = Advance().Text;
      } else {
        return left;
      }
      left = Binary(op, std::move(left), ParseMultiplicative());
    }
  }

  ExprPtr ParseMultiplicative() {
    ExprPtr left = ParseUnary();
    while (Peek().IsSymbol("*") || Peek().IsSymbol("/")) {
      std::string op = Advance().Text;
      left = Binary(op, std::move(left), ParseUnary());
    }
    return left;
  }

  ExprPtr ParseUnary() {
    if (Peek().IsSymbol("-") || Peek().IsSymbol("+")) {
      DepthGuard guard(*this);
      const std::size_t first = pos_;
      auto e = Node(ExprKind::Unary, first);
      e->Text = Advance().Text;
      e->Args.push_back(ParseUnary());
      return Finish(std::move(e));
    }
    return ParsePrimary();
  }

  ExprPtr ParsePrimary() {
    DepthGuard guard(*this);
    const std::size_t first = pos_;
    const Token& token = Peek();
    switch (token.Kind) {
      case TokenKind::Number: {
        auto e = Node(ExprKind::Number, first);
        e->Text = Advance().Text;
        return Finish(std::move(e));
      }
      case TokenKind::String: {
        // The empty string is NULL.
        auto e = Node(token.Text.empty() ? ExprKind::Null : ExprKind::String, first);
        e->Text = Advance().Text;
        return Finish(std::move(e));
      }
      case TokenKind::Parameter: {
        auto e = Node(ExprKind::Param, first);
        e->Text = platform::UpperCase(Advance().Text);
        return Finish(std::move(e));
      }
      case TokenKind::Symbol:
        if (token.IsSymbol("(")) {
          Advance();
          if (Peek().IsWord("SELECT")) {
            auto e = Node(ExprKind::Subquery, first);
            e->Sub = ParseQuery();
            ExpectSymbol(")", "ORA-00907: missing right parenthesis");
            return Finish(std::move(e));
          }
          auto e = Node(ExprKind::Paren, first);
          e->Args.push_back(ParseExpr());
          ExpectSymbol(")", "ORA-00907: missing right parenthesis");
          return Finish(std::move(e));
        }
        Fail("ORA-00936: missing expression");
      case TokenKind::QuotedIdentifier:
        return ParseNamed(first);
      case TokenKind::Identifier:
        break;
      case TokenKind::End:
        Fail("ORA-00936: missing expression");
    }
    if (token.IsWord("NULL")) {
      Advance();
      return Finish(Node(ExprKind::Null, first));
    }
    if (token.IsWord("CASE")) return ParseCase(first);
    if (token.IsWord("EXISTS") || (token.IsWord("NOT") && Peek(1).IsWord("EXISTS"))) {
      auto e = Node(ExprKind::Exists, first);
      e->Negated = AcceptWord("NOT");
      Advance();
      ExpectSymbol("(", "ORA-00906: missing left parenthesis");
      e->Sub = ParseQuery();
      ExpectSymbol(")", "ORA-00907: missing right parenthesis");
      return Finish(std::move(e));
    }
    if ((token.IsWord("SYSDATE") || token.IsWord("USER")) && !Peek(1).IsSymbol(".") &&
        !Peek(1).IsSymbol("(")) {
      auto e = Node(ExprKind::Keyword, first);
      e->Text = platform::UpperCase(Advance().Text);
      return Finish(std::move(e));
    }
    if (IsReserved(token)) Fail("ORA-00936: missing expression");
    return ParseNamed(first);
  }

  ExprPtr ParseCase(std::size_t first) {
    Advance();
    auto e = Node(ExprKind::Case, first);
    if (!Peek().IsWord("WHEN")) {
      e->HasOperand = true;
      e->Args.push_back(ParseExpr());
    }
    if (!Peek().IsWord("WHEN")) Fail("ORA-00905: missing keyword");
    while (AcceptWord("WHEN")) {
      e->Args.push_back(ParseExpr());
      ExpectWord("THEN", "ORA-00905: missing keyword");
      e->Args.push_back(ParseExpr());
    }
    if (AcceptWord("ELSE")) {
      e->HasElse = true;
      e->Args.push_back(ParseExpr());
    }
    ExpectWord("END", "ORA-00905: missing keyword");
    return Finish(std::move(e));
  }

  ExprPtr ParseNamed(std::size_t first) {
    Name name = ParseName();
    if (Peek().IsSymbol("(")) return ParseCall(first, std::move(name));
    auto e = Node(ExprKind::Column, first);
    e->Ident = std::move(name);
    if (AcceptSymbol("(+)")) e->OuterMarker = true;
    return Finish(std::move(e));
  }

  ExprPtr ParseCall(std::size_t first, Name name) {
    auto e = Node(ExprKind::Function, first);
    e->Ident = std::move(name);
    Advance();  // (
    const bool isTrim = e->Ident.Parts.size() == 1 && e->Ident.CanonicalPart(0) == "TRIM";
    if (Peek().IsSymbol("*")) {
      auto star = Node(ExprKind::Star, pos_);
      Advance();
      e->Args.push_back(Finish(std::move(star)));
    } else if (!Peek().IsSymbol(")")) {
      if (AcceptWord("DISTINCT")) {
        e->Distinct = true;
      } else {
        AcceptWord("ALL");
      }
      if (isTrim &&
          (Peek().IsWord("LEADING") || Peek().IsWord("TRAILING") || Peek().IsWord("BOTH"))) {
        // TRIM(LEADING [c] FROM s): Text keeps the side; Args are s [, c].
        e->Text = platform::UpperCase(Advance().Text);
        ExprPtr set;
        if (!Peek().IsWord("FROM")) set = ParseExpr();
        ExpectWord("FROM", "ORA-00923: FROM keyword not found where expected");
        e->Args.push_back(ParseExpr());
        if (set) e->Args.push_back(std::move(set));
      } else {
        ExprPtr arg = ParseExpr();
        if (isTrim && AcceptWord("FROM")) {
          e->Text = "BOTH";
          e->Args.push_back(ParseExpr());
          e->Args.push_back(std::move(arg));
        } else {
          e->Args.push_back(std::move(arg));
          while (AcceptSymbol(","))
            e->Args.push_back(ParseExpr());
        }
      }
    }
    ExpectSymbol(")", "ORA-00907: missing right parenthesis");
    if (AcceptWord("OVER")) {
      ExpectSymbol("(", "ORA-00906: missing left parenthesis");
      e->Over = std::make_unique<Window>();
      if (AcceptWord("PARTITION")) {
        ExpectWord("BY", "ORA-00924: missing BY keyword");
        do {
          e->Over->PartitionBy.push_back(ParseExpr());
        } while (AcceptSymbol(","));
      }
      if (AcceptWord("ORDER")) {
        ExpectWord("BY", "ORA-00924: missing BY keyword");
        e->Over->OrderBy = ParseOrderList();
      }
      ExpectSymbol(")", "ORA-00907: missing right parenthesis");
    }
    return Finish(std::move(e));
  }

  // ---- other statements ----
  void ParseInsert(Statement& s) {
    s.Kind = StatementKind::Insert;
    Advance();
    ExpectWord("INTO", "ORA-00925: missing INTO keyword");
    s.Target = ParseTableRef(JoinKind::Comma);
    if (s.Target.View) Fail("ORA-00903: invalid table name");
    if (AcceptSymbol("(")) {
      do {
        s.Columns.push_back(ParseName());
      } while (AcceptSymbol(","));
      ExpectSymbol(")", "ORA-00907: missing right parenthesis");
    }
    if (AcceptWord("VALUES")) {
      ExpectSymbol("(", "ORA-00906: missing left parenthesis");
      do {
        s.Values.push_back(ParseExpr());
      } while (AcceptSymbol(","));
      ExpectSymbol(")", "ORA-00907: missing right parenthesis");
    } else if (Peek().IsWord("SELECT")) {
      s.Select = ParseQuery();
    } else {
      Fail("ORA-00926: missing VALUES keyword");
    }
  }

  void ParseUpdate(Statement& s) {
    s.Kind = StatementKind::Update;
    Advance();
    s.Target = ParseTableRef(JoinKind::Comma);
    if (s.Target.View) Fail("ORA-00903: invalid table name");
    ExpectWord("SET", "ORA-00971: missing SET keyword");
    do {
      Assignment a;
      a.Column = ParseName();
      ExpectSymbol("=", "ORA-00927: missing equal sign");
      a.Value = ParseExpr();
      s.Set.push_back(std::move(a));
    } while (AcceptSymbol(","));
    if (AcceptWord("WHERE")) s.Where = ParseExpr();
  }

  void ParseDelete(Statement& s) {
    s.Kind = StatementKind::Delete;
    Advance();
    AcceptWord("FROM");
    s.Target = ParseTableRef(JoinKind::Comma);
    if (s.Target.View) Fail("ORA-00903: invalid table name");
    if (AcceptWord("WHERE")) s.Where = ParseExpr();
  }

  void ParseBlock(Statement& s) {
    s.Kind = StatementKind::Block;
    Advance();
    while (!Peek().IsWord("END")) {
      if (AtEnd()) Fail("ORA-06550: END expected");
      if (AcceptWord("NULL")) {
        ExpectSymbol(";", "ORA-06550: ';' expected");
        continue;
      }
      ProcedureCall call;
      call.FirstToken = pos_;
      call.Procedure = ParseName();
      if (AcceptSymbol("(")) {
        if (!Peek().IsSymbol(")")) {
          do {
            call.Args.push_back(ParseExpr());
          } while (AcceptSymbol(","));
        }
        ExpectSymbol(")", "ORA-06550: ')' expected");
      }
      ExpectSymbol(";", "ORA-06550: ';' expected");
      s.Calls.push_back(std::move(call));
    }
    Advance();  // END
    ExpectSymbol(";", "ORA-06550: ';' expected after END");
  }

  void ParseSetRole(Statement& s) {
    s.Kind = StatementKind::SetRole;
    Advance();
    ExpectWord("ROLE", "ORA-00922: missing or invalid option");
    if (!IsNameToken(Peek())) Fail("ORA-01919: role does not exist");
    s.Role =
        Peek().Kind == TokenKind::QuotedIdentifier ? Peek().Text : platform::UpperCase(Peek().Text);
    Advance();
    if (AcceptWord("IDENTIFIED")) {
      ExpectWord("BY", "ORA-00924: missing BY keyword");
      const Token& pw = Peek();
      if (pw.Kind != TokenKind::Identifier && pw.Kind != TokenKind::QuotedIdentifier &&
          pw.Kind != TokenKind::Number) {
        Fail("ORA-01979: missing or invalid password for role '" + s.Role + "'");
      }
      s.RolePassword =
          pw.Kind == TokenKind::QuotedIdentifier ? pw.Text : platform::UpperCase(pw.Text);
      s.RoleHasPassword = true;
      Advance();
    }
  }

  std::string_view sql_;
  std::vector<Token>& t_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  int maxHeight_ = 0;
};

}  // namespace

ParsedStatement Parse(std::string_view sql) {
  ParsedStatement parsed;
  parsed.Tokens = Tokenize(sql);
  // A trailing ';' belongs to blocks only; SQL statements may not carry one.
  Parser parser(sql, parsed.Tokens);
  parsed.Root = parser.ParseStatement();
  return parsed;
}

}  // namespace r10::db::sqlite
