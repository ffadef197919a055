// The session tables' keyed rows: a clear of a key waits while the same rows
// are written again (SqliteDriver.h, KeyedRows).
#include <algorithm>
#include <cstring>
#include <sqlite3.h>
#include <string>
#include <variant>

#include "db/sqlite/Prepared.h"
#include "db/sqlite/RowHasher.h"
#include "db/sqlite/SqliteDriver.h"
#include "platform/Error.h"

namespace r10::db::sqlite {

namespace {

// A whole number as SQLite stores a bound key: an integer binding, not a
// number with a fraction, a text or a null.
std::optional<std::int64_t> WholeKey(const Translation::PlainValue& value,
                                     const ParamValues& params, std::size_t hint) {
  // A literal key counts only when it is a number written in digits with an optional minus: "-42"
  // gives -42, while "4.0", "1e3" and a lone "-" give null.
  if (value.Param.empty()) {
    if (!value.Number) return std::nullopt;
    const std::string& text = value.Literal;
    std::size_t at = text.size() > 1 && text[0] == '-' ? 1 : 0;
    // At most 18 characters, sign included, stay below the 19 digits of the largest 64-bit
    // integer, so the stoll below cannot overflow.
    if (at == text.size() || text.size() > 18) return std::nullopt;
    for (std::size_t i = at; i < text.size(); ++i)
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
    return std::stoll(text);
  }
  const ParamValue* found = FindParamValue(params, value.Param, hint);
  if (found == nullptr) return std::nullopt;
  const Variant& v = found->Value;
  if (v.IsEmptyOrNull() || v.IsBlob() || v.IsText() || v.VarType() == varDouble ||
      v.VarType() == varSingle || v.VarType() == varCurrency || v.VarType() == varDate) {
    return std::nullopt;
  }
  return v.AsInt64();
}

// A value as the write binds it (BindValue's kinds: an empty text is null).
void AddBound(RowHasher& hash, const Variant& v) {
  // Each kind adds its own tag before its value (0 null, 1 integer, 2 floating, 3 text, 4 blob),
  // so an integer 1 and a double 1.0 hash differently and do not pass for the same stored row.
  if (v.IsEmptyOrNull()) {
    hash.Add(0);
  } else if (v.IsBlob()) {
    hash.Add(4);
    hash.AddBytes(v.AsBytes().data(), v.AsBytes().size());
  } else if (v.IsText()) {
    // Text already held as a std::string is hashed in place; another text form is converted first.
    const auto* held = std::get_if<std::string>(&v.Raw());
    const std::string text = held ? std::string() : v.AsString();
    const std::string& bound = held ? *held : text;
    hash.Add(bound.empty() ? 0 : 3);
    if (!bound.empty()) hash.AddBytes(bound.data(), bound.size());
  } else if (v.VarType() == varDouble || v.VarType() == varSingle || v.VarType() == varCurrency ||
             v.VarType() == varDate) {
    const double number = v.AsFloat();
    std::uint64_t bits = 0;
    std::memcpy(&bits, &number, sizeof bits);
    hash.Add(2);
    hash.Add(bits);
  } else {
    hash.Add(1);
    hash.Add(static_cast<std::uint64_t>(v.AsInt64()));
  }
}

// The statement's own part of its rows: the columns and the literal values
// (the same for every row it writes).
std::uint64_t StatementPart(const Translation& tr) {
  RowHasher hash;
  for (std::size_t i = 0; i < tr.PlainColumns.size(); ++i) {
    const std::string& column = tr.PlainColumns[i];
    hash.AddBytes(column.data(), column.size());
    const Translation::PlainValue& value = tr.PlainValues[i];
    // Tags 5 to 7 tell a numeric literal, another literal and a parameter apart: the number 1 and
    // the text '1' differ. A parameter adds only its tag here, its value being hashed by RowOf for
    // each row.
    hash.Add(value.Param.empty() ? (value.Number ? 5 : 6) : 7);
    if (value.Param.empty()) hash.AddBytes(value.Literal.data(), value.Literal.size());
  }
  return hash.Value()[0];
}

// The row a plain INSERT writes: its columns and values, and the session's
// settings, by which the translation may turn a value into what is stored
// (a text literal into a date). Null when a parameter has no value.
std::optional<std::uint64_t> RowOf(const Translation& tr, std::uint64_t statementPart,
                                   const ParamValues& params, const Session& session) {
  RowHasher hash;
  hash.AddBytes(session.NlsDateFormat.data(), session.NlsDateFormat.size());
  // Both separators share one word, the decimal one in the higher byte: ',' and '.' give 0x2C2E.
  // The casts to unsigned char keep a negative char from spilling into the other bits.
  hash.Add((static_cast<std::uint64_t>(static_cast<unsigned char>(session.Numeric.Decimal)) << 8) |
           static_cast<unsigned char>(session.Numeric.Group));
  hash.Add(statementPart);
  for (std::size_t i = 0; i < tr.PlainValues.size(); ++i) {
    const Translation::PlainValue& value = tr.PlainValues[i];
    // Literals are already covered by statementPart.
    if (value.Param.empty()) continue;
    const ParamValue* found = FindParamValue(params, value.Param, i);
    if (found == nullptr) return std::nullopt;
    AddBound(hash, found->Value);
  }
  return hash.Value()[0];
}

// Wraps a name as an SQL identifier, doubling inner quotes: a"b becomes "a""b".
std::string QuotedName(const std::string& name) {
  std::string quoted = "\"";
  for (const char c : name) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + '"';
}

}  // namespace

// Takes a plain DELETE by key or a plain INSERT and returns the count of rows changed, real or as
// if the write had run. Null means the statement has not been run, and that is decided before
// anything is written.
std::optional<std::int64_t> SqliteConnection::WriteKeyed(Prepared& prepared,
                                                         const ParamValues& params) {
  // RowChanging sets this flag when a temp row changes outside a followed write; the remembered
  // rows may then differ from the table's.
  if (keyedStale_) ForgetKeyedRows();
  const Translation& tr = prepared.Tr;
  if (tr.PlainColumns.empty()) return std::nullopt;
  if (tr.Kind == StatementKind::Delete) {
    const std::optional<std::int64_t> key = WholeKey(tr.PlainValues[0], params, 0);
    if (!key) return std::nullopt;
    auto table = std::find_if(keyed_.begin(), keyed_.end(),
                              [&](const KeyedTable& t) { return t.Table == tr.Target; });
    if (table != keyed_.end() && table->Column != tr.PlainColumns[0]) {
      // Keys of one column at a time: another one's rows are unknown.
      for (KeyedRows& rows : table->Keys)
        SettleRewrite(*table, rows);
      keyed_.erase(table);
      table = keyed_.end();
    }
    if (table == keyed_.end()) {
      keyed_.push_back({tr.Target, tr.PlainColumns[0], {}});
      table = keyed_.end() - 1;
    }
    const auto rows = std::find_if(table->Keys.begin(), table->Keys.end(),
                                   [&](const KeyedRows& r) { return r.Key == *key; });
    if (rows != table->Keys.end()) {
      // A second clear may come before the first rewrite ends. With rows A, B, C remembered and
      // only A written again, this deletes B and C, and the new clear then reports 1 row.
      SettleRewrite(*table, *rows);
      rows->Rewriting = true;
      rows->Matched = 0;
      // Nothing is deleted yet: the count is what the DELETE would have removed, since the key's
      // remembered rows are all it has.
      return static_cast<std::int64_t>(rows->Rows.size());
    }
    // A key's first clear runs for real, which is what makes its rows known: none. It is added
    // only afterwards, so a failed delete leaves the key unfollowed.
    const std::int64_t changed = WriteFollowed(prepared, params);
    table->Keys.push_back({*key, {}, 0, false, 0});
    return changed;
  }
  if (tr.Kind != StatementKind::Insert) return std::nullopt;
  const auto table = std::find_if(keyed_.begin(), keyed_.end(),
                                  [&](const KeyedTable& t) { return t.Table == tr.Target; });
  // Only a clear starts following a table, so inserts before one are left to the caller.
  if (table == keyed_.end()) return std::nullopt;
  const auto column = std::find(tr.PlainColumns.begin(), tr.PlainColumns.end(), table->Column);
  if (column == tr.PlainColumns.end()) return std::nullopt;
  const auto index = static_cast<std::size_t>(column - tr.PlainColumns.begin());
  const std::optional<std::int64_t> key = WholeKey(tr.PlainValues[index], params, index);
  if (!key) return std::nullopt;
  return WriteKeyedRow(prepared, params, *table, *key);
}

// Either recognises the row as the next one already stored and skips the write, or settles the
// pending clear and inserts it. A key not yet cleared is simply written, as its earlier rows are
// unknown.
std::int64_t SqliteConnection::WriteKeyedRow(Prepared& prepared, const ParamValues& params,
                                             KeyedTable& table, std::int64_t key) {
  auto rows = std::find_if(table.Keys.begin(), table.Keys.end(),
                           [&](const KeyedRows& r) { return r.Key == key; });
  const bool known = rows != table.Keys.end();
  if (known && !prepared.PlainPart) prepared.PlainPart = StatementPart(prepared.Tr);
  const std::optional<std::uint64_t> row =
      known ? RowOf(prepared.Tr, *prepared.PlainPart, params, session_) : std::nullopt;
  if (known && rows->Rewriting) {
    // Rows must return in their old order. After a clear of A, B, C, writing A only moves Matched
    // to 1; writing X next fails here, so B and C are deleted before X is inserted.
    if (row && rows->Matched < rows->Rows.size() && rows->Rows[rows->Matched] == *row) {
      ++rows->Matched;
      return 1;
    }
    SettleRewrite(table, *rows);
  }
  const std::int64_t changed = WriteFollowed(prepared, params);
  if (!known) return changed;
  // Rows follow in the order SQLite gives their rowids; a rowid out of that
  // order (the largest one taken) leaves the key's rows unknown.
  const long long rowid = sqlite3_last_insert_rowid(db_);
  // Without a row hash the key is dropped too, and its next clear runs for real. SettleRewrite
  // does not lower LastRowid, so a reused rowid, such as 2 after rows 2 and 3 were deleted, also
  // counts as out of order.
  if (!row || rowid <= rows->LastRowid) {
    table.Keys.erase(rows);
  } else {
    rows->Rows.push_back(*row);
    rows->LastRowid = rowid;
  }
  return changed;
}

// The flag keeps RowChanging from marking the keyed rows stale for a write whose effect is
// recorded here. It must be reset on a throw as well, or later changes from elsewhere would go
// unnoticed.
std::int64_t SqliteConnection::WriteFollowed(Prepared& prepared, const ParamValues& params) {
  trackedWrite_ = true;
  try {
    const std::int64_t changed = WriteNow(prepared, params);
    trackedWrite_ = false;
    return changed;
  } catch (...) {
    trackedWrite_ = false;
    throw;
  }
}

void SqliteConnection::SettleRewrite(const KeyedTable& table, KeyedRows& rows) {
  if (!rows.Rewriting) return;
  rows.Rewriting = false;
  // Every remembered row was written again, so the table already holds the right rows and no SQL
  // runs.
  if (rows.Matched == rows.Rows.size()) return;
  // The key's rows from the first one not written again on.
  const std::string name = "temp." + QuotedName(table.Table);
  const std::string column = QuotedName(table.Column);
  // The offset is the number of matched rows: with rowids 4, 7, 9 and one match, the subquery
  // gives 7, and 7 and 9 are deleted.
  const std::string sql = "DELETE FROM " + name + " WHERE " + column +
                          " = ?1 AND rowid >= " + "(SELECT rowid FROM " + name + " WHERE " +
                          column + " = ?1 ORDER BY rowid LIMIT 1 OFFSET ?2)";
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) !=
      SQLITE_OK) {
    // The message is copied before finalize, which may replace it.
    const std::string message = sqlite3_errmsg(db_);
    sqlite3_finalize(statement);
    // This destroys the entries that table and rows refer to, so neither may be used afterwards.
    ForgetKeyedRows();
    throw Error(message);
  }
  sqlite3_bind_int64(statement, 1, rows.Key);
  sqlite3_bind_int64(statement, 2, static_cast<sqlite3_int64>(rows.Matched));
  trackedWrite_ = true;
  try {
    StepWrite(statement, true);
  } catch (...) {
    trackedWrite_ = false;
    sqlite3_finalize(statement);
    // After a failed delete the remembered rows can no longer be relied on to match the table.
    ForgetKeyedRows();
    throw;
  }
  trackedWrite_ = false;
  sqlite3_finalize(statement);
  rows.Rows.resize(rows.Matched);
}

// Must run before a statement reads the session's rows, as Answer does: until then the table still
// shows rows that a pending clear reported as deleted.
void SqliteConnection::SettleRewrites() {
  if (keyedStale_) ForgetKeyedRows();
  for (KeyedTable& table : keyed_)
    for (KeyedRows& rows : table.Keys)
      SettleRewrite(table, rows);
}

// Drops only what is remembered and touches no stored row. Each key is followed again from its
// next clear.
void SqliteConnection::ForgetKeyedRows() {
  keyed_.clear();
  keyedStale_ = false;
}

}  // namespace r10::db::sqlite
