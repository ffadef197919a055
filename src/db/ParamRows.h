// Rows of parameter values for one statement, as a batch sends them: the
// names once, each row's values encoded in a few bytes (a list's row of a
// key, a code and a quantity in about a dozen), and what each row's failure
// does. Equal values of equal kinds encode to equal bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/Variant.h"

namespace r10::db {

// Parameter values by name, names as the statement writes them.
struct ParamValue {
  std::string Name;
  Variant Value;
};
using ParamValues = std::vector<ParamValue>;

// What a write does when the server refuses it: the error is raised, or the
// row is left out and what follows goes on.
enum class IfFails { Raise, Skip };

// The values' kinds and payloads appended to `out`.
void EncodeValues(std::string& out, const ParamValues& values);
// The values encoded at `at` into `out` (its room reused); `at` moves past them.
void DecodeValues(std::string_view in, std::size_t& at, std::vector<Variant>& out);

class ParamRows {
 public:
  std::vector<std::string> Names;

  std::size_t size() const { return starts_.size(); }
  bool empty() const { return starts_.empty(); }
  // The first row names the rows.
  void Append(const ParamValues& row, IfFails onFailure);
  // Values as EncodeValues wrote them, in the order of Names.
  void AppendEncoded(std::string_view values, IfFails onFailure);
  IfFails OnFailure(std::size_t row) const { return onFailure_.at(row); }
  void ValuesInto(std::size_t row, std::vector<Variant>& out) const;
  // Row `row` named as Names, reusing the room of `out`.
  void RowInto(std::size_t row, ParamValues& out) const;
  // What the rows weigh.
  std::size_t Bytes() const { return bytes_.size() + starts_.size() * sizeof(std::uint32_t); }

 private:
  std::string bytes_;
  std::vector<std::uint32_t> starts_;
  std::vector<IfFails> onFailure_;
};

}  // namespace r10::db
