/*
 * Decides whether a statement is a one-key clear, a plain one-row insert or neither, without a
 * full SQL parser. Tokens cuts the text into tokens, and ShapeReader matches them against the two
 * accepted forms, holding one token of lookahead. A mismatch at any point gives a default shape of
 * kind Other, so a caller never sees a half-filled one. The result owns its strings, so it may
 * outlive the statement's text.
 */
#include "db/StatementShape.h"

#include "platform/Text.h"

namespace r10::db {
namespace {

// Bytes from 0x80 up count as name characters, so a UTF-8 letter is not split; the cast is needed
// because plain char may be signed.
bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$' || c == '#' || static_cast<unsigned char>(c) >= 0x80;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The kind keeps apart texts that look alike: a quoted "WHERE" can be a name where the bare word
// cannot, and the literal 'NULL' keeps its quotes.
struct Token {
  enum class Kind { Word, Quoted, String, Number, Param, Punct, End, Bad };
  Kind What = Kind::End;
  std::string Text;  // words upper-cased, quoted names without quotes, literals as written
};

class Tokens {
 public:
  explicit Tokens(std::string_view sql) : sql_(sql) {}

  Token Next() {
    SkipBlanksAndComments();
    if (at_ >= sql_.size()) return {Token::Kind::End, {}};
    const char c = sql_[at_];
    if (c == '\'') return Quoted('\'', Token::Kind::String);
    if (c == '"') return Quoted('"', Token::Kind::Quoted);
    if (c == ':') {
      std::size_t end = at_ + 1;
      while (end < sql_.size() && IsNameChar(sql_[end]))
        ++end;
      if (end == at_ + 1) return Bad();
      Token token{Token::Kind::Param, std::string(sql_.substr(at_ + 1, end - at_ - 1))};
      at_ = end;
      return token;
    }
    // Digits are tested before names because IsNameChar accepts them too; the other way round, 12
    // would come out as a word.
    if (IsDigit(c)) {
      std::size_t end = at_;
      while (end < sql_.size() && (IsDigit(sql_[end]) || sql_[end] == '.'))
        ++end;
      // 1e3, 1d, a name run into the number: not a plain number.
      if (end < sql_.size() && IsNameChar(sql_[end])) return Bad();
      Token token{Token::Kind::Number, std::string(sql_.substr(at_, end - at_))};
      at_ = end;
      return token;
    }
    if (IsNameChar(c)) {
      std::size_t end = at_;
      while (end < sql_.size() && IsNameChar(sql_[end]))
        ++end;
      Token token{Token::Kind::Word, platform::UpperCase(sql_.substr(at_, end - at_))};
      at_ = end;
      return token;
    }
    if (c == '.' || c == ',' || c == '(' || c == ')' || c == '=' || c == '-') {
      ++at_;
      return {Token::Kind::Punct, std::string(1, c)};
    }
    return Bad();
  }

 private:
  // Jumps to the end of the text, so nothing after an unreadable character can be taken for part
  // of a valid statement.
  Token Bad() {
    at_ = sql_.size();
    return {Token::Kind::Bad, {}};
  }

  // A doubled quote stands for one and does not close the text. From 'it''s' the token keeps the
  // whole literal as written, while the name "a""b" becomes a"b. Text that ends before the closing
  // quote is Bad.
  Token Quoted(char quote, Token::Kind kind) {
    std::string inner;
    for (std::size_t i = at_ + 1; i < sql_.size(); ++i) {
      if (sql_[i] != quote) {
        inner += sql_[i];
        continue;
      }
      if (i + 1 < sql_.size() && sql_[i + 1] == quote) {
        inner += quote;
        ++i;
        continue;
      }
      Token token{kind,
                  kind == Token::Kind::String ? std::string(sql_.substr(at_, i + 1 - at_)) : inner};
      at_ = i + 1;
      return token;
    }
    return Bad();
  }

  // Loops because blanks and comments may alternate. A single minus is left in place for Value to
  // read as a sign.
  void SkipBlanksAndComments() {
    while (at_ < sql_.size()) {
      const char c = sql_[at_];
      if (static_cast<unsigned char>(c) <= ' ') {
        ++at_;
      } else if (c == '-' && at_ + 1 < sql_.size() && sql_[at_ + 1] == '-') {
        const auto end = sql_.find('\n', at_);
        at_ = end == std::string_view::npos ? sql_.size() : end + 1;
      } else if (c == '/' && at_ + 1 < sql_.size() && sql_[at_ + 1] == '*') {
        const auto end = sql_.find("*/", at_ + 2);
        at_ = end == std::string_view::npos ? sql_.size() : end + 2;
      } else {
        return;
      }
    }
  }

  std::string_view sql_;
  std::size_t at_ = 0;
};

class ShapeReader {
 public:
  explicit ShapeReader(std::string_view sql) : tokens_(sql) { Advance(); }

  // Each failure returns a new empty shape instead of the one being filled.
  StatementShape Read() {
    StatementShape shape;
    if (Word("DELETE")) {
      Word("FROM");
      if (!Name(shape.Table) || !Word("WHERE")) return {};
      std::string column;
      ShapeValue value;
      if (!Name(column) || column.find('.') != std::string::npos || !Punct("=") || !Value(value))
        return {};
      // A key is a whole number: a parameter, or digits.
      if (value.Param.empty() &&
          value.Literal.find_first_not_of("-0123456789") != std::string::npos)
        return {};
      // A literal key with a dot, quote or letter has been turned away by now: -7 passes, while
      // 1.5, '7' and NULL do not.
      shape.Columns.push_back(std::move(column));
      shape.Values.push_back(std::move(value));
      shape.What = StatementShape::Kind::KeyedClear;
    } else if (Word("INSERT")) {
      if (!Word("INTO") || !Name(shape.Table) || !Punct("(")) return {};
      do {
        std::string column;
        if (!Name(column) || column.find('.') != std::string::npos) return {};
        shape.Columns.push_back(std::move(column));
      } while (Punct(","));
      if (!Punct(")") || !Word("VALUES") || !Punct("(")) return {};
      do {
        ShapeValue value;
        if (!Value(value)) return {};
        shape.Values.push_back(std::move(value));
      } while (Punct(","));
      // Equal counts are what let ValueOfColumn use one index for both lists.
      if (!Punct(")") || shape.Values.size() != shape.Columns.size()) return {};
      shape.What = StatementShape::Kind::PlainInsert;
    } else {
      return {};
    }
    // Anything left over changes what the statement does, such as AND after the key or a second
    // row of values, so it makes the shape Other.
    if (token_.What != Token::Kind::End) return {};
    return shape;
  }

 private:
  void Advance() { token_ = tokens_.Next(); }

  // Moves on only when the word matches, so Read can try DELETE, then INSERT, on the same token.
  bool Word(std::string_view word) {
    if (token_.What != Token::Kind::Word || token_.Text != word) return false;
    Advance();
    return true;
  }
  bool Punct(std::string_view punct) {
    if (token_.What != Token::Kind::Punct || token_.Text != punct) return false;
    Advance();
    return true;
  }
  // A dotted name; keywords that end the name's place are not names.
  bool Name(std::string& out) {
    out.clear();
    for (;;) {
      if (token_.What != Token::Kind::Word && token_.What != Token::Kind::Quoted) return false;
      if (token_.What == Token::Kind::Word && (token_.Text == "WHERE" || token_.Text == "VALUES"))
        return false;
      out += token_.Text;
      Advance();
      if (!Punct(".")) return true;
      out += '.';
    }
  }
  // Fills either Param or Literal, and expects `out` to be new. Words other than NULL, such as
  // SYSDATE, are refused because their value is not in the text.
  bool Value(ShapeValue& out) {
    switch (token_.What) {
      case Token::Kind::Param:
        out.Param = token_.Text;
        break;
      case Token::Kind::Number:
      case Token::Kind::String:
        out.Literal = token_.Text;
        break;
      case Token::Kind::Word:
        if (token_.Text != "NULL") return false;
        out.Literal = token_.Text;
        break;
      case Token::Kind::Punct:
        if (token_.Text != "-") return false;
        // The sign and the number are separate tokens, so "- 5" and "-5" both give the literal -5.
        Advance();
        if (token_.What != Token::Kind::Number) return false;
        out.Literal = "-" + token_.Text;
        break;
      default:
        return false;
    }
    Advance();
    return true;
  }

  Tokens tokens_;
  Token token_;
};

}  // namespace

StatementShape ShapeOf(std::string_view sql) {
  return ShapeReader(sql).Read();
}

// Compares exactly, so `column` must be in the form the shape holds: upper-cased unless quoted.
// The pointer leads into `shape` and is valid only as long as its values stay in place.
const ShapeValue* ValueOfColumn(const StatementShape& shape, std::string_view column) {
  for (std::size_t i = 0; i < shape.Columns.size(); ++i)
    if (shape.Columns[i] == column) return &shape.Values[i];
  return nullptr;
}

}  // namespace r10::db
