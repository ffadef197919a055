// What crosses to a database server, counted where the data-access layer
// meets its driver, and the block size both drivers fetch rows by. On a
// plant's network every count here is a round trip of a fraction of a
// millisecond; the embedded engine counts what the same calls would cost on a
// server, so the figures of both drivers compare.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace r10::db {

struct ColumnDesc;

struct RoundTrips {
  std::int64_t Executions = 0;  // statements sent; an array of parameter rows counts once
  std::int64_t Fetches = 0;     // blocks of rows asked for
  std::int64_t Commits = 0;     // commits and rollbacks sent on their own
  std::int64_t Prepares = 0;    // prepares sent before and apart from their execution

  std::int64_t Total() const { return Executions + Fetches + Commits + Prepares; }
  RoundTrips& operator+=(const RoundTrips& other);
  bool operator==(const RoundTrips&) const = default;
};
RoundTrips operator-(RoundTrips a, const RoundTrips& b);

// A block cursor's buffers for one fetch: a 60,000-row result comes in a few
// dozen blocks, and a block never holds more than this in memory.
constexpr std::size_t kFetchBlockBytes = 1u << 20;

// Bytes a block cursor binds per row for the column (its value and length
// indicator); 0 for a value too long for a block, read row by row.
std::size_t ColumnBlockBytes(const ColumnDesc& column);
// Rows per block for these columns; 0 when one of them is read row by row.
std::size_t FetchBlockRows(const std::vector<ColumnDesc>& columns);
// Fetch calls that read a result of `rows` rows in blocks of `blockRows` (0:
// a row per call), stopping at `maxRows` when that is not 0: a block short of
// full tells the end, a full last block takes one call more to learn that
// nothing follows, and a read that stops at `maxRows` asks no further.
std::int64_t FetchCalls(std::size_t rows, std::size_t blockRows, std::size_t maxRows = 0);

}  // namespace r10::db
