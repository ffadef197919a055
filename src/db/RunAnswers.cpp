#include "db/RunAnswers.h"

#include <algorithm>
#include <functional>

#include "platform/Text.h"

namespace r10::db {
namespace {

// An answer this small is kept at once: a page's batch list costs more to
// ask for twice than to hold.
constexpr std::size_t kSmallCells = 1024;
// What the kept answers may weigh in all (a large day's selection of the
// legend weighs about a megabyte), and how many are kept or remembered.
constexpr std::size_t kBudgetBytes = 4u << 20;
constexpr std::size_t kMostKept = 64;
constexpr std::size_t kMostAsked = 64;
constexpr std::size_t kMostTexts = 256;

void AppendValue(std::string& key, const Variant& value) {
  key += std::to_string(value.VarType());
  key += '\x1e';
  if (value.IsEmptyOrNull()) return;
  if (value.IsBlob()) {
    const Bytes& bytes = value.AsBytes();
    key += std::to_string(bytes.size());
    key += '\x1e';
    key.append(bytes.begin(), bytes.end());
  } else if (value.IsText()) {
    const std::string text = value.AsString();
    key += std::to_string(text.size());
    key += '\x1e';
    key += text;
  } else if (value.VarType() == varInt64 || value.VarType() == varUInt64) {
    key += std::to_string(value.AsInt64());
  } else {
    const double number = value.AsFloat();
    key.append(reinterpret_cast<const char*>(&number), sizeof number);
  }
}

}  // namespace

std::string AnswerKey(std::string_view sql, const ParamValues& params) {
  std::string key(sql);
  for (const ParamValue& param : params) {
    key += '\x1f';
    key += platform::UpperCase(param.Name);
    key += '\x1e';
    AppendValue(key, param.Value);
  }
  return key;
}

bool ChangesByItself(std::string_view sql) {
  const std::string upper = platform::UpperCase(sql);
  for (const char* word : {"SYSDATE", "SYSTIMESTAMP", "CURRENT_DATE", "CURRENT_TIMESTAMP",
                           "LOCALTIMESTAMP", "NEXTVAL", "DBMS_RANDOM", "SYS_GUID"}) {
    if (upper.find(word) != std::string::npos) return true;
  }
  return false;
}

struct RunAnswers::Kept {
  std::size_t Hash = 0;
  std::string Key;
  WriteState State;
  std::vector<ColumnDesc> Columns;
  PackedRows Rows;
  std::size_t Bytes = 0;
  bool Hit = false;
};

RunAnswers::RunAnswers() = default;
RunAnswers::~RunAnswers() = default;

std::string RunAnswers::KeyOf(std::string_view sql, const ParamValues& params) {
  auto text = std::find(texts_.begin(), texts_.end(), sql);
  if (text == texts_.end()) {
    // A run asks a few dozen statements; the numbers start afresh past that.
    if (texts_.size() >= kMostTexts) Clear();
    text = texts_.insert(texts_.end(), std::string(sql));
  }
  std::string key = std::to_string(text - texts_.begin());
  key += '\x1f';
  EncodeValues(key, params);
  for (const ParamValue& param : params) {
    key += '\x1f';
    key += platform::UpperCase(param.Name);
  }
  return key;
}

std::optional<ResultSet> RunAnswers::Find(const std::string& key, const WriteState& state) {
  const std::size_t hash = std::hash<std::string>{}(key);
  for (auto it = kept_.begin(); it != kept_.end(); ++it) {
    if (it->Hash != hash || it->Key != key || !(it->State == state)) continue;
    ++hits_;
    it->Hit = true;
    // The most recently used go last, the last to be dropped.
    std::rotate(it, it + 1, kept_.end());
    return ResultSet{kept_.back().Columns, kept_.back().Rows};
  }
  return std::nullopt;
}

void RunAnswers::Keep(std::string key, WriteState state, const ResultSet& result,
                      bool perMasterRow) {
  const std::size_t cells = result.Rows.size() * result.Columns.size();
  const std::size_t bytes = result.Rows.Bytes() + key.size();
  if (bytes > kBudgetBytes) return;
  const bool small = cells <= kSmallCells;
  bool repeat = false;
  if (!small) {
    const auto asked = std::find_if(asked_.begin(), asked_.end(), [&](const Asked& a) {
      return a.Key == key && a.State == state;
    });
    repeat = asked != asked_.end();
    if (repeat) asked_.erase(asked);
  }
  // Room: first what was never asked for again, oldest first; a large
  // answer asked for once pushes out nothing.
  const auto dropWhile = [&](auto&& drop) {
    for (auto it = kept_.begin();
         it != kept_.end() && (bytes_ + bytes > kBudgetBytes || kept_.size() >= kMostKept);) {
      if (drop(*it)) {
        bytes_ -= it->Bytes;
        it = kept_.erase(it);
      } else {
        ++it;
      }
    }
  };
  if (small || repeat) {
    dropWhile([](const Kept& k) { return !k.Hit; });
    dropWhile([](const Kept&) { return true; });
  }
  if (bytes_ + bytes > kBudgetBytes || kept_.size() >= kMostKept ||
      (perMasterRow && !small && !repeat)) {
    if (asked_.size() >= kMostAsked) asked_.erase(asked_.begin());
    asked_.push_back({std::move(key), std::move(state)});
    return;
  }
  Kept kept;
  kept.Hash = std::hash<std::string>{}(key);
  kept.Key = std::move(key);
  kept.State = std::move(state);
  kept.Columns = result.Columns;
  kept.Rows = result.Rows;
  kept.Bytes = bytes;
  bytes_ += bytes;
  kept_.push_back(std::move(kept));
}

void RunAnswers::Clear() {
  kept_.clear();
  asked_.clear();
  texts_.clear();
  bytes_ = 0;
}

}  // namespace r10::db
