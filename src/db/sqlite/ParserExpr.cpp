// Expressions, by precedence: OR, AND, NOT, comparisons, + - ||, * /, unary signs, primaries
// (literals, parameters, names, calls with OVER, CASE, subqueries).
#include "db/sqlite/ParserImpl.h"
#include "platform/Text.h"

namespace r10::db::sqlite::detail {

// ---- expressions ----
ExprPtr Parser::ParseExpr() {
  DepthGuard guard(*this);
  return ParseOr();
}

// The new node starts where its left operand does. Callers that loop feed the result back in as
// the next left operand, so a - b - c becomes (a - b) - c, a tree that grows taller without deeper
// recursion.
ExprPtr Parser::Binary(std::string op, ExprPtr left, ExprPtr right) {
  auto e = Node(ExprKind::Binary, left->FirstToken);
  e->Text = std::move(op);
  e->Args.push_back(std::move(left));
  e->Args.push_back(std::move(right));
  return Finish(std::move(e));
}

ExprPtr Parser::ParseOr() {
  ExprPtr left = ParseAnd();
  while (AcceptWord("OR"))
    left = Binary("OR", std::move(left), ParseAnd());
  return left;
}

ExprPtr Parser::ParseAnd() {
  ExprPtr left = ParseNot();
  while (AcceptWord("AND"))
    left = Binary("AND", std::move(left), ParseNot());
  return left;
}

ExprPtr Parser::ParseNot() {
  // NOT EXISTS is left to ParsePrimary, which stores the negation in the Exists node itself.
  // Elsewhere NOT covers the whole comparison that follows: NOT a = b means NOT (a = b).
  if (Peek().IsWord("NOT") && !Peek(1).IsWord("EXISTS")) {
    // NOT NOT x recurses here without passing through ParseExpr, so this level needs a guard of
    // its own.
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

// Takes one comparison at most. In a = b = c the second = is left unread and ends up as an error
// further out, since comparisons do not chain.
ExprPtr Parser::ParseComparison() {
  ExprPtr left = ParseAdditive();
  const std::size_t first = left->FirstToken;
  for (auto op : {"=", "<>", "!=", "^=", "<", "<=", ">", ">="}) {
    if (Peek().IsSymbol(op)) {
      Advance();
      std::string text = op;
      // The three spellings of "not equal" share one form, so later stages have to know only <>.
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
  // NOT is consumed only together with the word behind it, so a stray NOT stays in place for the
  // caller.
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
      // Slot 0 is kept for the tested value, which is moved in once the closing parenthesis is
      // read; x IN (1, 2) gives the Args x, 1, 2. A subquery goes to Sub instead and leaves the
      // tested value as the only argument.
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
    // The bounds are read below the level of AND. In x BETWEEN 1 AND 2 AND y = 3 the first AND
    // therefore belongs to BETWEEN and the second is left for ParseAnd.
    e->Args.push_back(ParseAdditive());
    ExpectWord("AND", "ORA-00905: missing keyword");
    e->Args.push_back(ParseAdditive());
    return Finish(std::move(e));
  }
  if (negated) Fail("ORA-00920: invalid relational operator");
  return left;
}

// Concatenation ranks with + and -, strictly from left to right, so 'a' || 1 + 2 is read as ('a'
// || 1) + 2.
ExprPtr Parser::ParseAdditive() {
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

ExprPtr Parser::ParseMultiplicative() {
  ExprPtr left = ParseUnary();
  while (Peek().IsSymbol("*") || Peek().IsSymbol("/")) {
    std::string op = Advance().Text;
    left = Binary(op, std::move(left), ParseUnary());
  }
  return left;
}

// A sign binds tighter than * and /, so -a * b is (-a) * b. A negative literal is a Unary node
// around a Number, not a Number with a sign.
ExprPtr Parser::ParseUnary() {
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

ExprPtr Parser::ParsePrimary() {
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
      // Parameter names ignore case, so :id and :ID become the same name.
      e->Text = platform::UpperCase(Advance().Text);
      return Finish(std::move(e));
    }
    case TokenKind::Symbol:
      if (token.IsSymbol("(")) {
        Advance();
        // Only a SELECT right after the parenthesis makes a subquery; anything else is an
        // expression, kept in a Paren node so that the written grouping survives. ((SELECT ...))
        // thus becomes a Paren around a Subquery.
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
      // Goes straight to the name, past the keyword tests below, so "NULL" in quotes is a column.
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
  // Both words are keywords only when they stand alone. A dot behind them makes them a qualifier,
  // as in user.name, and a parenthesis makes them a function name.
  if ((token.IsWord("SYSDATE") || token.IsWord("USER")) && !Peek(1).IsSymbol(".") &&
      !Peek(1).IsSymbol("(")) {
    auto e = Node(ExprKind::Keyword, first);
    e->Text = platform::UpperCase(Advance().Text);
    return Finish(std::move(e));
  }
  // Must come after the tests above, because NULL, CASE, EXISTS and NOT are on the reserved list
  // themselves.
  if (IsReserved(token)) Fail("ORA-00936: missing expression");
  return ParseNamed(first);
}

// Args is a flat list: the operand if HasOperand is set, then pairs of WHEN and THEN, then the
// ELSE value if HasElse is set. CASE x WHEN 1 THEN 'a' ELSE 'b' END gives x, 1, 'a', 'b'. Readers
// need both flags to split it again.
ExprPtr Parser::ParseCase(std::size_t first) {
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

ExprPtr Parser::ParseNamed(std::size_t first) {
  Name name = ParseName();
  if (Peek().IsSymbol("(")) return ParseCall(first, std::move(name));
  auto e = Node(ExprKind::Column, first);
  e->Ident = std::move(name);
  // The outer join marker arrives as a single symbol, distinct from "(", so it is not taken for a
  // call above. Only columns can carry it.
  if (AcceptSymbol("(+)")) e->OuterMarker = true;
  return Finish(std::move(e));
}

// Called with the opening parenthesis as the current token, which ParseNamed has checked. An empty
// list, as in f(), leaves Args empty.
ExprPtr Parser::ParseCall(std::size_t first, Name name) {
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
      // The set may be missing, as in TRIM(LEADING FROM s); Args then holds only s.
      if (!Peek().IsWord("FROM")) set = ParseExpr();
      ExpectWord("FROM", "ORA-00923: FROM keyword not found where expected");
      e->Args.push_back(ParseExpr());
      if (set) e->Args.push_back(std::move(set));
    } else {
      ExprPtr arg = ParseExpr();
      // Whether the first expression is the text or the set shows only when FROM follows. TRIM('x'
      // FROM s) is stored as s, 'x' with the side BOTH, the same order as in the form above, while
      // plain TRIM(s) sets no side.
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
  // Both parts of the window are optional, so OVER () gives a Window with two empty lists; a set
  // Over pointer alone marks the call as analytic.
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

}  // namespace r10::db::sqlite::detail
