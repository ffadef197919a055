#include "db/RoundTrips.h"

#include <algorithm>

#include "db/Driver.h"

namespace r10::db {
namespace {

// Longer text is read by parts, a row at a time (Oracle's VARCHAR2 holds at
// most 4,000 bytes; anything longer is a LOB).
constexpr int kLongText = 4000;
// A value's length indicator beside it (SQLLEN).
constexpr std::size_t kIndicatorBytes = 8;
// A timestamp structure.
constexpr std::size_t kStampBytes = 16;

}  // namespace

RoundTrips& RoundTrips::operator+=(const RoundTrips& other) {
  Executions += other.Executions;
  Fetches += other.Fetches;
  Commits += other.Commits;
  Prepares += other.Prepares;
  return *this;
}

RoundTrips operator-(RoundTrips a, const RoundTrips& b) {
  a.Executions -= b.Executions;
  a.Fetches -= b.Fetches;
  a.Commits -= b.Commits;
  a.Prepares -= b.Prepares;
  return a;
}

std::size_t ColumnBlockBytes(const ColumnDesc& column) {
  switch (column.Type) {
    case DataType::SByte:
    case DataType::Int16:
    case DataType::Int32:
    case DataType::Int64:
    case DataType::Double:
    case DataType::BCD:
    case DataType::FmtBCD:
      return 8 + kIndicatorBytes;
    case DataType::DateTime:
    case DataType::DateTimeStamp:
      return kStampBytes + kIndicatorBytes;
    case DataType::Blob:
      return 0;
    default:
      break;
  }
  if (column.Size <= 0 || column.Size > kLongText) return 0;
  // UTF-16, room for every character as a surrogate pair, and the NUL.
  return (2 * static_cast<std::size_t>(column.Size) + 1) * 2 + kIndicatorBytes;
}

std::size_t FetchBlockRows(const std::vector<ColumnDesc>& columns) {
  std::size_t rowBytes = 0;
  for (const ColumnDesc& column : columns) {
    const std::size_t bytes = ColumnBlockBytes(column);
    if (bytes == 0) return 0;
    rowBytes += bytes;
  }
  return std::max<std::size_t>(kFetchBlockBytes / std::max<std::size_t>(rowBytes, 1), 1);
}

std::int64_t FetchCalls(std::size_t rows, std::size_t blockRows, std::size_t maxRows) {
  std::size_t block = std::max<std::size_t>(blockRows, 1);
  if (maxRows != 0) {
    block = std::min(block, maxRows);
    if (rows >= maxRows) return static_cast<std::int64_t>((maxRows + block - 1) / block);
  }
  return static_cast<std::int64_t>(rows / block) + 1;
}

}  // namespace r10::db
