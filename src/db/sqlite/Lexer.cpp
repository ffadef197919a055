/*
 * Cuts SQL text into tokens in a single left-to-right pass. One index walks the bytes; the byte it
 * stands on, sometimes with the ones after it, picks a branch, which moves the index past its
 * token before recording it, because the length is measured from where the index then stands. The
 * order of the branches settles ties such as a comment against a minus sign. Bad input ends the
 * pass with an exception whose line and column are worked out from the byte offset.
 */
#include "db/sqlite/Lexer.h"

#include "platform/Error.h"
#include "platform/Text.h"

namespace r10::db::sqlite {
namespace {

bool IsWordStart(unsigned char c) {
  // Bytes from 0x80 up belong to UTF-8 sequences, so accented names stay in one word. The
  // parameter is unsigned because such a byte in a signed char would be negative and fail this
  // test.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

bool IsWordChar(unsigned char c) {
  return IsWordStart(c) || (c >= '0' && c <= '9') || c == '$' || c == '#';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

[[noreturn]] void Fail(std::string_view sql, std::size_t offset, const std::string& what) {
  throw Error("ORA-00911: " + what + " (" + DescribePosition(sql, offset) + ")");
}

}  // namespace

bool Token::Is(TokenKind kind, std::string_view text) const {
  return Kind == kind && Text == text;
}

bool Token::IsWord(std::string_view keyword) const {
  // A quoted identifier never matches, so a column written as "FROM" in quotes is not taken for
  // the keyword.
  return Kind == TokenKind::Identifier && platform::SameText(Text, keyword);
}

// Counts from the start of the text and stops at its end if the offset lies beyond. UTF-8
// continuation bytes do not move the column: in "é=" the equals sign is at byte 2 but in column 2.
std::string DescribePosition(std::string_view sql, std::size_t offset) {
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t i = 0; i < offset && i < sql.size(); ++i) {
    if (sql[i] == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(sql[i]) & 0xC0) != 0x80) {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::vector<Token> Tokenize(std::string_view sql) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  const std::size_t n = sql.size();
  auto push = [&](TokenKind kind, std::string text, std::size_t start) {
    tokens.push_back({kind, std::move(text), start, i - start});
  };
  while (i < n) {
    const char c = sql[i];
    const std::size_t start = i;
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
      ++i;
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      while (i < n && sql[i] != '\n')
        ++i;
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      const auto end = sql.find("*/", i + 2);
      if (end == std::string_view::npos) Fail(sql, start, "comment not terminated");
      i = end + 2;
    } else if (c == '\'' || c == '"') {
      std::string text;
      ++i;
      for (;;) {
        if (i >= n) {
          Fail(sql, start,
               c == '\'' ? "quoted string not properly terminated"
                         : "quoted identifier not properly terminated");
        }
        // A doubled quote is one quote of content and a lone one ends the token: '''' opens, adds
        // one quote and closes.
        if (sql[i] == c) {
          if (i + 1 < n && sql[i + 1] == c) {
            text.push_back(c);
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        text.push_back(sql[i++]);
      }
      if (c == '"' && text.empty()) Fail(sql, start, "zero-length identifier");
      push(c == '\'' ? TokenKind::String : TokenKind::QuotedIdentifier, std::move(text), start);
    } else if (IsDigit(c) || (c == '.' && i + 1 < n && IsDigit(sql[i + 1]))) {
      while (i < n && IsDigit(sql[i]))
        ++i;
      // A point with another point behind it is left out, so in "1..2" the number ends at 1.
      if (i < n && sql[i] == '.' && !(i + 1 < n && sql[i + 1] == '.')) {
        ++i;
        while (i < n && IsDigit(sql[i]))
          ++i;
      }
      if (i < n && (sql[i] == 'e' || sql[i] == 'E')) {
        // Looks ahead with j so that i moves only if digits follow: "2e-3" is one number, "2e" is
        // the number 2 and the word e.
        std::size_t j = i + 1;
        if (j < n && (sql[j] == '+' || sql[j] == '-')) ++j;
        if (j < n && IsDigit(sql[j])) {
          i = j;
          while (i < n && IsDigit(sql[i]))
            ++i;
        }
      }
      push(TokenKind::Number, std::string(sql.substr(start, i - start)), start);
    } else if (IsWordStart(static_cast<unsigned char>(c))) {
      while (i < n && IsWordChar(static_cast<unsigned char>(sql[i])))
        ++i;
      push(TokenKind::Identifier, std::string(sql.substr(start, i - start)), start);
    } else if (c == ':' && i + 1 < n && IsWordChar(static_cast<unsigned char>(sql[i + 1]))) {
      ++i;
      while (i < n && IsWordChar(static_cast<unsigned char>(sql[i])))
        ++i;
      // Text drops the colon while Offset and Length still cover it. Digits count as word
      // characters, so :1 is a parameter; ":=" is not and falls through to the symbols.
      push(TokenKind::Parameter, std::string(sql.substr(start + 1, i - start - 1)), start);
    } else if (c == '(') {
      // The outer-join marker may carry blanks inside: "( + )".
      std::size_t j = i + 1;
      while (j < n && (sql[j] == ' ' || sql[j] == '\t'))
        ++j;
      if (j < n && sql[j] == '+') {
        std::size_t k = j + 1;
        while (k < n && (sql[k] == ' ' || sql[k] == '\t'))
          ++k;
        if (k < n && sql[k] == ')') {
          i = k + 1;
          // One spelling for the parser to test; Length still spans the blanks, 5 for "( + )".
          push(TokenKind::Symbol, "(+)", start);
          continue;
        }
      }
      ++i;
      push(TokenKind::Symbol, "(", start);
    } else {
      static const char* const kTwo[] = {"||", "<>", "!=", "^=", "<=", ">=", ":="};
      std::string symbol;
      // Pairs are tried before single characters, or "<=" would split in two. At the last byte
      // substr gives one character and no pair matches.
      for (const char* two : kTwo) {
        if (sql.substr(i, 2) == two) symbol = two;
      }
      if (symbol.empty()) {
        if (std::string_view(")+-*/,.;=<>").find(c) == std::string_view::npos) {
          Fail(sql, start, "invalid character");
        }
        symbol = std::string(1, c);
      }
      i += symbol.size();
      push(TokenKind::Symbol, std::move(symbol), start);
    }
  }
  // The end is where the text's last token ends, so that a statement cut
  // short is reported there and not after trailing line breaks.
  const std::size_t end = tokens.empty() ? 0 : tokens.back().Offset + tokens.back().Length;
  tokens.push_back({TokenKind::End, std::string(), end, 0});
  return tokens;
}

}  // namespace r10::db::sqlite
