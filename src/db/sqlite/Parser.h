// A recursive-descent parser for the Oracle subset the embedded engine
// answers: queries (joins in the FROM list with (+) or ANSI JOIN, inline
// views, subqueries, analytic functions, set operators), INSERT, UPDATE,
// DELETE with or without FROM, anonymous blocks of procedure calls and
// SET ROLE. Errors name the position in the original text.
#pragma once

#include <string_view>
#include <vector>

#include "db/sqlite/Ast.h"
#include "db/sqlite/Lexer.h"

namespace r10::db::sqlite {

struct ParsedStatement {
  std::vector<Token> Tokens;
  Statement Root;
};

// Raises r10::Error "ORA-xxxxx: <what> (line L, column C)".
ParsedStatement Parse(std::string_view sql);

}  // namespace r10::db::sqlite
