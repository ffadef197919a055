// The two shapes of write by which a list of keys is kept in a table: a
// clear of one key (`DELETE [FROM] t WHERE key = :k`) and a plain insert of
// one row (`INSERT INTO t (c1, ...) VALUES (:p1, 'literal', 3, NULL, ...)`).
// Told by the statement's words alone, outside literals, quoted names and
// comments: any other text, or more than those words, is neither.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace r10::db {

// A value of a plain insert: a parameter's name, or a literal as written.
struct ShapeValue {
  std::string Param;    // without the colon; empty for a literal
  std::string Literal;  // the literal's text ('it''s', 12, NULL)
};

struct StatementShape {
  enum class Kind { Other, KeyedClear, PlainInsert };
  Kind What = Kind::Other;
  // Names as the server resolves them: unquoted parts upper-cased, quoted
  // parts as written, joined by dots.
  std::string Table;
  // KeyedClear: the key column, and its value. PlainInsert: one each.
  std::vector<std::string> Columns;
  std::vector<ShapeValue> Values;
};

StatementShape ShapeOf(std::string_view sql);

// The value a plain insert writes into `column`, or none when it writes none.
const ShapeValue* ValueOfColumn(const StatementShape& shape, std::string_view column);

}  // namespace r10::db
