// What the embedded engine keeps of earlier answers: whole results of
// statements (by text and parameter values) and results of registered
// functions that rest only on their arguments and the stored tables. The
// connection decides when they are stale; these only key and hold them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/Driver.h"
#include "db/Variant.h"

namespace r10::db::sqlite {

// The statement and its parameter values; numbers by their exact bits.
std::string ResultKey(std::string_view sql, const ParamValues& params);

// A statement whose answer depends on the moment it runs.
bool ReadsTheClock(std::string_view sql);

class FunctionResults {
 public:
  // Enough for every half carcass of a large day, twice; beyond it the
  // results start afresh rather than grow without end.
  static constexpr std::size_t kMaxResults = 1 << 18;

  // The key of a call: which function, and its arguments by type and value.
  static std::string Key(const void* function, const std::vector<Variant>& args);

  const Variant* Find(const std::string& key) const;
  void Store(std::string key, Variant value);
  void Clear() { results_.clear(); }
  std::size_t Size() const { return results_.size(); }

 private:
  std::unordered_map<std::string, Variant> results_;
};

}  // namespace r10::db::sqlite
