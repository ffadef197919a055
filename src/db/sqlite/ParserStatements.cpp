// Statements other than queries: INSERT, UPDATE, DELETE with or without FROM, anonymous blocks of
// procedure calls, SET ROLE.
#include "db/sqlite/ParserImpl.h"
#include "platform/Text.h"

namespace r10::db::sqlite::detail {

// ---- other statements ----
void Parser::ParseInsert(Statement& s) {
  s.Kind = StatementKind::Insert;
  // Steps over the statement's first word without checking it.
  Advance();
  ExpectWord("INTO", "ORA-00925: missing INTO keyword");
  s.Target = ParseTableRef(JoinKind::Comma);
  // The table reference parser is shared with queries and may return a View, which cannot be
  // written to here.
  if (s.Target.View) Fail("ORA-00903: invalid table name");
  if (AcceptSymbol("(")) {
    // At least one column is required once the parenthesis is open: an empty pair fails in
    // ParseName. The number of columns is not compared with the number of values here.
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
    // SELECT was only looked at, not consumed, so the query parser starts on its own first word.
    s.Select = ParseQuery();
  } else {
    Fail("ORA-00926: missing VALUES keyword");
  }
}

void Parser::ParseUpdate(Statement& s) {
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

void Parser::ParseDelete(Statement& s) {
  s.Kind = StatementKind::Delete;
  Advance();
  // The answer is ignored on purpose: FROM may be left out.
  AcceptWord("FROM");
  s.Target = ParseTableRef(JoinKind::Comma);
  if (s.Target.View) Fail("ORA-00903: invalid table name");
  if (AcceptWord("WHERE")) s.Where = ParseExpr();
}

// Collects the calls in the order written, up to END. Each pass consumes one whole statement with
// its semicolon, or fails.
void Parser::ParseBlock(Statement& s) {
  s.Kind = StatementKind::Block;
  Advance();
  while (!Peek().IsWord("END")) {
    // Gives an unclosed block its own message; otherwise ParseName would stop at the end token and
    // report an invalid identifier.
    if (AtEnd()) Fail("ORA-06550: END expected");
    // A NULL statement does nothing, so it leaves no entry in Calls.
    if (AcceptWord("NULL")) {
      ExpectSymbol(";", "ORA-06550: ';' expected");
      continue;
    }
    ProcedureCall call;
    call.FirstToken = pos_;
    call.Procedure = ParseName();
    if (AcceptSymbol("(")) {
      // P; and P(); both give a call with no arguments.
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

void Parser::ParseSetRole(Statement& s) {
  s.Kind = StatementKind::SetRole;
  Advance();
  ExpectWord("ROLE", "ORA-00922: missing or invalid option");
  if (!IsNameToken(Peek())) Fail("ORA-01919: role does not exist");
  // An unquoted role is folded to upper case and a quoted one kept as written: app becomes APP,
  // while "app" stays app.
  s.Role =
      Peek().Kind == TokenKind::QuotedIdentifier ? Peek().Text : platform::UpperCase(Peek().Text);
  Advance();
  if (AcceptWord("IDENTIFIED")) {
    ExpectWord("BY", "ORA-00924: missing BY keyword");
    // The reference stays good past the Advance below, which moves the cursor and leaves the token
    // list alone.
    const Token& pw = Peek();
    if (pw.Kind != TokenKind::Identifier && pw.Kind != TokenKind::QuotedIdentifier &&
        pw.Kind != TokenKind::Number) {
      Fail("ORA-01979: missing or invalid password for role '" + s.Role + "'");
    }
    // Passwords keep their letter case, quoted or not.
    s.RolePassword = pw.Text;
    // Set apart from the text, so that an empty password can be told from none given.
    s.RoleHasPassword = true;
    Advance();
  }
}

}  // namespace r10::db::sqlite::detail
