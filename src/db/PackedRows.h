// Rows kept as bytes, a few per value instead of a Variant each: a day's
// rows held by a data set, or kept for a repeated open, then weigh a fraction
// of what the values do. Reading a row back gives it value for value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "db/Variant.h"

namespace r10::db {

// One row's width and values, appended to `out`.
void AppendPackedRow(std::string& out, const std::vector<Variant>& row);
// The row that starts at `at`; `at` moves past it.
std::vector<Variant> ReadPackedRow(std::string_view packed, std::size_t& at);
// The same into `row`, reusing its values' room.
void ReadPackedRow(std::string_view packed, std::size_t& at, std::vector<Variant>& row);
// Moves `at` past the row, asking `keep` about each value's kind on the way
// when given; false when it said no (`at` then lies inside the row).
bool SkipPackedRow(
    std::string_view packed, std::size_t& at,
    const std::function<bool(std::size_t column, std::uint16_t kind)>* keep = nullptr);

class PackedRows {
 public:
  std::size_t size() const { return starts_.size(); }
  bool empty() const { return starts_.empty(); }
  void Append(const std::vector<Variant>& row);
  std::vector<Variant> Row(std::size_t index) const;
  void RowInto(std::size_t index, std::vector<Variant>& row) const;
  // The row's bytes as packed: equal bytes, equal values of equal kinds.
  std::string_view RowBytes(std::size_t index) const;
  // Keeps the first `count` rows.
  void Truncate(std::size_t count);
  // The bytes held (what the rows weigh).
  std::size_t Bytes() const { return bytes_.size() + starts_.size() * sizeof(std::size_t); }
  // The row's new values go after the others; the old bytes stay unused
  // until the rows are cleared (rows are edited one at a time, rarely).
  void Replace(std::size_t index, const std::vector<Variant>& row);
  // Whether `keep` holds for the kind of every value, by column; stops at
  // the first that it does not. Reads no payload.
  bool AllKinds(const std::function<bool(std::size_t column, std::uint16_t kind)>& keep) const;
  void Clear();
  // Gives back what growing left unused.
  void Shrink();

 private:
  std::string bytes_;
  std::vector<std::size_t> starts_;
  bool replaced_ = false;  // some row's bytes lie out of order
};

}  // namespace r10::db
