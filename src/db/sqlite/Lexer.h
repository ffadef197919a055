// Tokens of the Oracle SQL the embedded engine reads. Comments and blanks are
// dropped; every token keeps its place in the original text so that errors
// and derived column names can point back to it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace r10::db::sqlite {

enum class TokenKind {
  Identifier,        // unquoted word (keywords included), as written
  QuotedIdentifier,  // "..." with the quotes removed and "" undoubled
  String,            // '...' with the quotes removed and '' undoubled
  Number,
  Parameter,  // :name, Text holds the name
  Symbol,  // operators and punctuation, Text holds them: ( ) , . ; + - * / || = <> != ^= < <= > >=
           // (+)
  End,
};

struct Token {
  TokenKind Kind = TokenKind::End;
  std::string Text;
  std::size_t Offset = 0;  // in the original text
  std::size_t Length = 0;  // of the original spelling

  bool Is(TokenKind kind, std::string_view text) const;
  // An unquoted word equal to `keyword` without regard to case.
  bool IsWord(std::string_view keyword) const;
  bool IsSymbol(std::string_view symbol) const { return Is(TokenKind::Symbol, symbol); }
};

// Raises r10::Error with the position for an unterminated literal or comment
// or a character the dialect does not know. The last token is End.
std::vector<Token> Tokenize(std::string_view sql);

// "line L, column C" of a byte offset (both 1-based).
std::string DescribePosition(std::string_view sql, std::size_t offset);

}  // namespace r10::db::sqlite
