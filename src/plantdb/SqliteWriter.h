// Bulk inserts into the plant database through prepared statements, one per
// table, with values bound by position.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace r10::plantdb {

struct Null {};
using Blob = std::vector<std::uint8_t>;
using Value = std::variant<Null, std::int64_t, double, std::string, Blob>;

// A value or NULL.
template <class T>
Value Maybe(const std::optional<T>& value) {
  return value ? Value(*value) : Value(Null{});
}

class SqliteWriter {
 public:
  explicit SqliteWriter(sqlite3* db) : db_(db) {}
  SqliteWriter(const SqliteWriter&) = delete;
  SqliteWriter& operator=(const SqliteWriter&) = delete;
  ~SqliteWriter();

  // Runs SQL without results; raises r10::Error with SQLite's message.
  void Execute(std::string_view sql);
  // Inserts one row into `table` (its SQLite name, quoted by the writer),
  // naming the columns in `columns` ("A, B, C").
  void Insert(std::string_view table, std::string_view columns, const std::vector<Value>& values);

 private:
  sqlite3_stmt* Prepare(std::string_view table, std::string_view columns, std::size_t count);

  sqlite3* db_;
  std::map<std::string, sqlite3_stmt*, std::less<>> statements_;
};

// Commits when Commit is called; rolls back when destroyed without it.
class Transaction {
 public:
  explicit Transaction(SqliteWriter& writer);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit();

 private:
  SqliteWriter& writer_;
  bool done_ = false;
};

}  // namespace r10::plantdb
