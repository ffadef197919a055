// A run's writes of lists of keys (a table's rows under one whole-number key,
// cleared by `DELETE t WHERE key = :k` and written row by row by plain
// inserts): what keeps their round trips few, for every driver.
//
// - Rows of a list go to the server in batches: queued as they come, sent as
//   one execution per run of rows of one statement, before any other
//   statement reaches the server.
// - A list cleared and written again with the very rows it held sends
//   nothing: the clear waits while each row written after it is the next of
//   the rows the list holds; the first other row, or any statement that must
//   reach the server, settles it (the rows not written again go).
//
// The lists' state is known only from the writes seen here: a clear of a key
// not seen yet is sent at once and makes the list known (empty), and any
// other write makes every list unknown again. Not thread-safe: one run, one
// connection, one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/Driver.h"
#include "db/StatementShape.h"

namespace r10::db {

// What the session's writes look like to a read: equal states, equal rows
// in every list and nothing else written between.
struct WriteState {
  std::uint64_t Epoch = 0;
  // Per known list: its number, the sequence its rows are a prefix of, and
  // how many of them it holds.
  std::vector<std::uint64_t> Lists;
  bool operator==(const WriteState&) const = default;
};

class RunWrites {
 public:
  RunWrites();
  ~RunWrites();
  RunWrites(const RunWrites&) = delete;
  RunWrites& operator=(const RunWrites&) = delete;

  // A list write, done, queued or found unchanged: the rows it changed as
  // the server would count them. Nothing when `sql` is no list write of a
  // known list: the caller sends it as any other statement.
  std::optional<std::int64_t> Write(std::string_view sql, const ParamValues& params,
                                    IfFails onFailure, DriverConnection& driver);
  // Sends what waits: the queued rows, and the clears still owed by lists
  // not wholly written again. A row that fails and may not be skipped
  // raises with the server's message and the row's place; what follows it
  // is not sent.
  void Send(DriverConnection& driver);
  // Something else was written: no list is known any more.
  void Unknown();
  // Forgets everything, the queue too (the session is gone).
  void Reset();

  WriteState State() const;
  bool Waiting() const;

  // For tests: rows found written already, and batches sent.
  std::size_t RowsSpared() const { return spared_; }
  std::size_t BatchesSent() const { return batches_; }

 private:
  struct Statement;
  struct List;
  struct Segment;

  const StatementShape& Shape(std::string_view sql);
  std::size_t StatementIndex(std::string_view sql, const ParamValues& params);
  List* FindList(const std::string& table, const std::string& column, std::int64_t key);
  std::int64_t Clear(List& list, std::string_view sql, const ParamValues& params);
  std::int64_t Insert(List& list, std::size_t statement, const ParamValues& params,
                      IfFails onFailure);
  // The list's clear and the rows it keeps go to the queue; it is then what
  // was queued, under a new sequence.
  void Rewrite(List& list, std::size_t keep);
  void Settle(List& list);
  void QueueClear(const List& list);
  void QueueRow(List& list, std::size_t row);
  void Flush(DriverConnection& driver);
  void ForgetList(std::size_t index);

  std::vector<Statement> statements_;
  std::unordered_map<std::string, std::size_t> statementIndex_;
  std::unordered_map<std::string, StatementShape> shapes_;
  std::vector<List> lists_;
  std::vector<Segment> queue_;
  std::uint64_t epoch_ = 1;
  std::uint64_t sequences_ = 0;
  std::uint64_t serials_ = 0;
  std::string packed_;  // the row being compared
  std::size_t spared_ = 0;
  std::size_t batches_ = 0;
};

}  // namespace r10::db
