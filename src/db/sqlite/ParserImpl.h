// The parser's internals, shared by its source files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/sqlite/Ast.h"
#include "db/sqlite/Lexer.h"
#include "db/sqlite/Parser.h"
#include "platform/Error.h"

namespace r10::db::sqlite::detail {

// Deep enough for any statement a person writes; shallow enough that the
// recursion can never exhaust the stack (also under sanitizers).
inline constexpr int kMaxDepth = 96;
// Operator chains grow the tree without recursion here, but walking and
// freeing the tree recurse: its height is bounded too.
inline constexpr int kMaxHeight = 400;

// Words that end an expression or name a clause: never an alias.
bool IsReserved(const Token& token);

// Walks a token list by recursive descent, with pos_ as the single cursor its methods move. The
// list must hold at least one token, as Peek falls back on the last one. Only a view of the text
// and a reference to the tokens are kept, so both must outlive the parser.
class Parser {
 public:
  Parser(std::string_view sql, std::vector<Token>& tokens) : sql_(sql), t_(tokens) {}

  Statement ParseStatement();

 private:
  // ---- token helpers ----
  const Token& Peek(std::size_t ahead = 0) const {
    const std::size_t i = pos_ + ahead;
    // Looking past the end gives the last token again, so a lookahead such as Peek(1) needs no
    // bounds check by its caller.
    return i < t_.size() ? t_[i] : t_.back();
  }
  const Token& Advance() {
    const Token& token = t_[pos_];
    // The cursor stops on the last token: with 5 tokens it never passes index 4, so t_[pos_] stays
    // valid however often this is called.
    if (pos_ + 1 < t_.size()) ++pos_;
    return token;
  }
  bool AtEnd() const { return Peek().Kind == TokenKind::End; }
  // Moves only on a match; a false answer leaves the cursor where it was, so callers can try one
  // word after another.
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
  // The position reported is that of the token under the cursor, so a check must come before the
  // Advance that would step over the culprit.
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
    // The token after the last one consumed, so Finish must run before anything else is read: an
    // expression over tokens 4 to 6 has FirstToken 4 and EndToken 7.
    e->EndToken = pos_;
    // The children's stored heights are read, not worked out again, so they must be finished
    // first. A leaf gets 1; a node over children of heights 1 and 3 gets 4.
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
    // A quoted identifier is a name even when its text is a reserved word.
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
      // The dot is taken only when a name follows it: for A.B.* the name is A.B and the cursor
      // stays on the second dot, for the caller to read.
      if (!(Peek().IsSymbol(".") && IsNameToken(Peek(1)))) break;
      Advance();
    }
    return name;
  }

  // ---- queries ----
  std::unique_ptr<Query> ParseQuery();
  std::vector<OrderItem> ParseOrderList();
  SelectCore ParseCore();
  SelectItem ParseSelectItem();
  void ParseAlias(std::string& alias, bool& quoted, bool allowAs);
  void ParseFromList(std::vector<TableRef>& from);
  TableRef ParseTableRef(JoinKind join);
  // ---- expressions ----
  ExprPtr ParseExpr();
  ExprPtr Binary(std::string op, ExprPtr left, ExprPtr right);
  ExprPtr ParseOr();
  ExprPtr ParseAnd();
  ExprPtr ParseNot();
  ExprPtr ParseComparison();
  ExprPtr ParseAdditive();
  ExprPtr ParseMultiplicative();
  ExprPtr ParseUnary();
  ExprPtr ParsePrimary();
  ExprPtr ParseCase(std::size_t first);
  ExprPtr ParseNamed(std::size_t first);
  ExprPtr ParseCall(std::size_t first, Name name);
  // ---- other statements ----
  void ParseInsert(Statement& s);
  void ParseUpdate(Statement& s);
  void ParseDelete(Statement& s);
  void ParseBlock(Statement& s);
  void ParseSetRole(Statement& s);

  std::string_view sql_;
  std::vector<Token>& t_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  int maxHeight_ = 0;
};

}  // namespace r10::db::sqlite::detail
