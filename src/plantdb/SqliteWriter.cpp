/*
 * Turns rows of variant values into SQLite inserts and wraps them in transactions. Insert asks
 * Prepare for a statement, built once per table and column list and then kept in statements_,
 * binds the values by position and steps it. The connection is borrowed: the writer finalizes its
 * statements but never closes the database. SQLite failures surface as Error, except in the
 * rollback a Transaction attempts when it is destroyed uncommitted.
 */
#include "plantdb/SqliteWriter.h"

#include <sqlite3.h>

#include "platform/Error.h"

namespace r10::plantdb {
namespace {

[[noreturn]] void Fail(sqlite3* db) {
  throw Error(sqlite3_errmsg(db));
}

}  // namespace

// SQLite refuses to close a connection that still has unfinalized statements, so the writer must
// go before its connection does.
SqliteWriter::~SqliteWriter() {
  for (auto& [key, statement] : statements_)
    sqlite3_finalize(statement);
}

void SqliteWriter::Execute(std::string_view sql) {
  const std::string text(sql);
  char* message = nullptr;
  if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string error = message != nullptr ? message : "SQLite error";
    // SQLite allocated the message, so it is copied and freed before the throw.
    sqlite3_free(message);
    throw Error(error);
  }
}

sqlite3_stmt* SqliteWriter::Prepare(std::string_view table, std::string_view columns,
                                    std::size_t count) {
  // The value count is not part of the key, so one table and column list must always come with the
  // same number of values.
  std::string key = std::string(table) + "|" + std::string(columns);
  if (const auto found = statements_.find(key); found != statements_.end()) return found->second;
  std::string sql =
      "INSERT INTO \"" + std::string(table) + "\" (" + std::string(columns) + ") VALUES (";
  for (std::size_t i = 0; i < count; ++i)
    sql += i == 0 ? "?" : ", ?";
  sql += ")";
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) Fail(db_);
  statements_.emplace(std::move(key), statement);
  return statement;
}

void SqliteWriter::Insert(std::string_view table, std::string_view columns,
                          const std::vector<Value>& values) {
  sqlite3_stmt* statement = Prepare(table, columns, values.size());
  // A stepped statement rejects new bindings until it is reset. Doing it here also clears a row
  // that failed earlier.
  sqlite3_reset(statement);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    const Value& value = values[i];
    int result = SQLITE_OK;
    if (std::holds_alternative<Null>(value)) {
      result = sqlite3_bind_null(statement, index);
    } else if (const auto* integer = std::get_if<std::int64_t>(&value)) {
      result = sqlite3_bind_int64(statement, index, *integer);
    } else if (const auto* real = std::get_if<double>(&value)) {
      result = sqlite3_bind_double(statement, index, *real);
    } else if (const auto* text = std::get_if<std::string>(&value)) {
      // SQLITE_TRANSIENT makes SQLite copy the bytes, since the cached statement outlives the
      // caller's values.
      result = sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()),
                                 SQLITE_TRANSIENT);
    } else {
      const auto& blob = std::get<Blob>(value);
      result = sqlite3_bind_blob(statement, index, blob.data(), static_cast<int>(blob.size()),
                                 SQLITE_TRANSIENT);
    }
    if (result != SQLITE_OK) Fail(db_);
  }
  if (sqlite3_step(statement) != SQLITE_DONE) Fail(db_);
}

Transaction::Transaction(SqliteWriter& writer) : writer_(writer) {
  writer_.Execute("BEGIN");
}

Transaction::~Transaction() {
  if (done_) return;
  // The destructor may run while another exception unwinds, where a second one would end the
  // program.
  try {
    writer_.Execute("ROLLBACK");
  } catch (...) {
  }
}

void Transaction::Commit() {
  writer_.Execute("COMMIT");
  // Set only after COMMIT succeeds, so a failed commit still gets a rollback.
  done_ = true;
}

}  // namespace r10::plantdb
