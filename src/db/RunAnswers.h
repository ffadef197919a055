// The answers a run read, by statement and parameter values: an open asked
// again in the same state of the session's writes (the batch list on every
// page of a chamber, the day's selection of every legend) is answered from
// them instead of the server. Within one run the report so agrees with
// itself even where the server keeps no snapshot.
//
// What is kept: a small answer at once; a larger one while it fits in what
// the budget has free, unless its statement is opened once per row of a
// master (its values come back only with that row), or else once it is
// asked for a second time, when it may push out answers never asked for
// again. Statements that read the clock or a sequence are never kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/Driver.h"
#include "db/RunWrites.h"

namespace r10::db {

// The key an answer is kept by: the text and every parameter's name, kind
// and value.
std::string AnswerKey(std::string_view sql, const ParamValues& params);
// Whether a statement's answer may differ each time it runs (the clock,
// sequences), whatever the tables hold.
bool ChangesByItself(std::string_view sql);

class RunAnswers {
 public:
  RunAnswers();
  ~RunAnswers();
  RunAnswers(const RunAnswers&) = delete;
  RunAnswers& operator=(const RunAnswers&) = delete;

  // The key of an open: the statement (its text held once) and every
  // parameter's name, kind and value.
  std::string KeyOf(std::string_view sql, const ParamValues& params);
  std::optional<ResultSet> Find(const std::string& key, const WriteState& state);
  // `perMasterRow`: the statement is a detail, opened once per master row.
  void Keep(std::string key, WriteState state, const ResultSet& result, bool perMasterRow);
  void Clear();

  std::size_t Hits() const { return hits_; }
  std::size_t KeptBytes() const { return bytes_; }

 private:
  struct Kept;
  std::vector<Kept> kept_;
  // Asked for but not kept, remembered so that a second ask keeps it.
  struct Asked {
    std::string Key;
    WriteState State;
  };
  std::vector<Asked> asked_;
  std::vector<std::string> texts_;
  std::size_t bytes_ = 0;
  std::size_t hits_ = 0;
};

}  // namespace r10::db
