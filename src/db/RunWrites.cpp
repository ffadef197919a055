#include "db/RunWrites.h"

#include <algorithm>
#include <cstring>

#include "platform/Error.h"
#include "platform/NumberText.h"
#include "platform/Text.h"

namespace r10::db {
namespace {

// Shapes of this many texts are remembered (a run writes its lists with a
// few statements; typed searches must not grow it without end).
constexpr std::size_t kShapesRemembered = 64;

// A key as a whole number: an integer parameter, or digits.
std::optional<std::int64_t> WholeKey(const ShapeValue& value, const ParamValues& params) {
  if (value.Param.empty()) {
    std::int64_t key = 0;
    if (value.Literal.empty() || !platform::TextToInt(value.Literal, key)) return std::nullopt;
    return key;
  }
  for (const ParamValue& param : params) {
    if (!platform::SameText(param.Name, value.Param)) continue;
    // A fraction, a text or a null is compared by the server's own rules.
    const std::uint16_t kind = param.Value.VarType();
    if (!param.Value.IsWholeNumber() || kind == varBoolean || kind == varUInt64)
      return std::nullopt;
    return param.Value.AsInt64();
  }
  return std::nullopt;
}

}  // namespace

struct RunWrites::Statement {
  std::string Sql;
  std::vector<std::string> Names;
};

struct RunWrites::List {
  std::uint64_t Serial = 0;
  std::string Table;
  std::string Column;
  std::int64_t Key = 0;
  // The clear last asked for, to send when it is owed.
  std::string ClearSql;
  ParamValues ClearParams;
  // The rows as written, each its statement's number (4 bytes) then its
  // values (EncodeValues), and per row whether the server refused it (a
  // skipped failure) and what its failure does. Sequence names the rows:
  // rows are only ever added after them while it stays.
  std::uint64_t Sequence = 0;
  std::string Bytes;
  std::vector<std::uint32_t> Starts;
  std::vector<bool> Refused;
  std::vector<IfFails> OnFailure;
  // A clear waits: the list holds the first `Matched` rows as far as any
  // read can tell, the server still all of them.
  bool Rewriting = false;
  std::size_t Matched = 0;

  std::size_t Rows() const { return Starts.size(); }
  std::size_t Held() const { return Rewriting ? Matched : Rows(); }
  std::string_view Row(std::size_t row) const {
    const std::size_t end = row + 1 < Starts.size() ? Starts[row + 1] : Bytes.size();
    return std::string_view(Bytes).substr(Starts[row], end - Starts[row]);
  }
  void Truncate(std::size_t keep) {
    if (keep >= Rows()) return;
    Bytes.resize(Starts[keep]);
    Starts.resize(keep);
    Refused.resize(keep);
    OnFailure.resize(keep);
  }
};

// One execution to send, or a run of rows of one statement.
struct RunWrites::Segment {
  bool Single = false;
  std::string Sql;
  ParamValues Params;  // Single
  ParamRows Rows;      // otherwise
  // The rows' places in their lists, run by run: `Count` rows of the list
  // `Serial` from `First`, while its rows were `Sequence`.
  struct Ref {
    std::uint64_t Serial;
    std::uint64_t Sequence;
    std::size_t First;
    std::size_t Count;
  };
  std::vector<Ref> Refs;
};

RunWrites::RunWrites() = default;
RunWrites::~RunWrites() = default;

const StatementShape& RunWrites::Shape(std::string_view sql) {
  if (const auto found = shapes_.find(std::string(sql)); found != shapes_.end())
    return found->second;
  if (shapes_.size() >= kShapesRemembered) shapes_.clear();
  return shapes_.emplace(std::string(sql), ShapeOf(sql)).first->second;
}

std::size_t RunWrites::StatementIndex(std::string_view sql, const ParamValues& params) {
  if (!statements_.empty() && statements_.back().Sql == sql) return statements_.size() - 1;
  const std::string key(sql);
  if (const auto found = statementIndex_.find(key); found != statementIndex_.end()) {
    return found->second;
  }
  Statement statement{key, {}};
  for (const ParamValue& param : params)
    statement.Names.push_back(param.Name);
  statements_.push_back(std::move(statement));
  statementIndex_.emplace(key, statements_.size() - 1);
  return statements_.size() - 1;
}

RunWrites::List* RunWrites::FindList(const std::string& table, const std::string& column,
                                     std::int64_t key) {
  for (List& list : lists_)
    if (list.Key == key && list.Table == table && list.Column == column) return &list;
  return nullptr;
}

std::optional<std::int64_t> RunWrites::Write(std::string_view sql, const ParamValues& params,
                                             IfFails onFailure, DriverConnection& driver) {
  const StatementShape& shape = Shape(sql);
  if (shape.What == StatementShape::Kind::Other) return std::nullopt;
  if (shape.What == StatementShape::Kind::KeyedClear) {
    const std::optional<std::int64_t> key = WholeKey(shape.Values[0], params);
    if (!key) return std::nullopt;
    // Lists of one table by two columns could share rows: neither is known.
    for (const List& list : lists_) {
      if (list.Table == shape.Table && list.Column != shape.Columns[0]) return std::nullopt;
    }
    if (List* list = FindList(shape.Table, shape.Columns[0], *key)) {
      return Clear(*list, sql, params);
    }
    // What the server holds under this key is unknown: cleared now.
    Send(driver);
    std::int64_t changed = 0;
    try {
      changed = driver.Execute(sql, params);
    } catch (...) {
      Unknown();
      throw;
    }
    ++epoch_;
    List list;
    list.Serial = ++serials_;
    list.Table = shape.Table;
    list.Column = shape.Columns[0];
    list.Key = *key;
    list.Sequence = ++sequences_;
    list.ClearSql = std::string(sql);
    list.ClearParams = params;
    lists_.push_back(std::move(list));
    return changed;
  }
  // A plain insert into a known list.
  for (List& list : lists_) {
    if (list.Table != shape.Table) continue;
    const ShapeValue* value = ValueOfColumn(shape, list.Column);
    if (value == nullptr) return std::nullopt;
    const std::optional<std::int64_t> key = WholeKey(*value, params);
    if (!key) return std::nullopt;
    List* target = FindList(shape.Table, list.Column, *key);
    if (target == nullptr) return std::nullopt;
    return Insert(*target, StatementIndex(sql, params), params, onFailure);
  }
  return std::nullopt;
}

std::int64_t RunWrites::Clear(List& list, std::string_view sql, const ParamValues& params) {
  const std::size_t held = list.Held();
  std::int64_t removed = 0;
  for (std::size_t i = 0; i < held; ++i)
    removed += list.Refused[i] ? 0 : 1;
  list.ClearSql = std::string(sql);
  list.ClearParams = params;
  if (list.Rows() == 0) return 0;
  list.Rewriting = true;
  list.Matched = 0;
  return removed;
}

std::int64_t RunWrites::Insert(List& list, std::size_t statement, const ParamValues& params,
                               IfFails onFailure) {
  packed_.clear();
  const auto number = static_cast<std::uint32_t>(statement);
  packed_.append(reinterpret_cast<const char*>(&number), sizeof number);
  EncodeValues(packed_, params);
  if (list.Rewriting) {
    const std::size_t at = list.Matched;
    // A row the server refused before is refused again, unless its
    // failure must now be raised: then it is sent for real.
    if (at < list.Rows() && list.Row(at) == packed_ &&
        (!list.Refused[at] || onFailure == IfFails::Skip)) {
      ++list.Matched;
      ++spared_;
      list.OnFailure[at] = onFailure;
      return list.Refused[at] ? 0 : 1;
    }
    if (at == list.Rows()) {
      // Every row was written again: the server holds them; this one
      // follows them.
      list.Rewriting = false;
    } else {
      Rewrite(list, at);
    }
  }
  list.Starts.push_back(static_cast<std::uint32_t>(list.Bytes.size()));
  list.Bytes += packed_;
  list.Refused.push_back(false);
  list.OnFailure.push_back(onFailure);
  QueueRow(list, list.Rows() - 1);
  return 1;
}

void RunWrites::Rewrite(List& list, std::size_t keep) {
  list.Rewriting = false;
  list.Truncate(keep);
  list.Sequence = ++sequences_;
  QueueClear(list);
  for (std::size_t row = 0; row < keep; ++row)
    QueueRow(list, row);
}

void RunWrites::Settle(List& list) {
  if (!list.Rewriting) return;
  if (list.Matched == list.Rows()) {
    list.Rewriting = false;
    return;
  }
  Rewrite(list, list.Matched);
}

void RunWrites::QueueClear(const List& list) {
  Segment segment;
  segment.Single = true;
  segment.Sql = list.ClearSql;
  segment.Params = list.ClearParams;
  queue_.push_back(std::move(segment));
}

void RunWrites::QueueRow(List& list, std::size_t row) {
  const std::string_view bytes = list.Row(row);
  std::uint32_t statement = 0;
  std::memcpy(&statement, bytes.data(), sizeof statement);
  const Statement& text = statements_.at(statement);
  if (queue_.empty() || queue_.back().Single || queue_.back().Sql != text.Sql) {
    Segment segment;
    segment.Sql = text.Sql;
    segment.Rows.Names = text.Names;
    queue_.push_back(std::move(segment));
  }
  Segment& segment = queue_.back();
  segment.Rows.AppendEncoded(bytes.substr(sizeof statement), list.OnFailure[row]);
  if (!segment.Refs.empty()) {
    Segment::Ref& last = segment.Refs.back();
    if (last.Serial == list.Serial && last.Sequence == list.Sequence &&
        last.First + last.Count == row) {
      ++last.Count;
      return;
    }
  }
  segment.Refs.push_back({list.Serial, list.Sequence, row, 1});
}

void RunWrites::Send(DriverConnection& driver) {
  for (List& list : lists_)
    Settle(list);
  Flush(driver);
}

void RunWrites::Flush(DriverConnection& driver) {
  std::vector<Segment> queue = std::move(queue_);
  queue_.clear();
  try {
    for (Segment& segment : queue) {
      if (segment.Single) {
        driver.Execute(segment.Sql, segment.Params);
        continue;
      }
      const BatchResult result = driver.ExecuteBatch(segment.Sql, segment.Rows);
      ++batches_;
      for (const BatchFailure& skipped : result.Skipped) {
        std::size_t offset = skipped.Row;
        auto ref = segment.Refs.begin();
        while (ref != segment.Refs.end() && offset >= ref->Count) {
          offset -= ref->Count;
          ++ref;
        }
        if (ref == segment.Refs.end()) continue;
        const std::size_t row = ref->First + offset;
        const auto list = std::find_if(lists_.begin(), lists_.end(),
                                       [&](const List& l) { return l.Serial == ref->Serial; });
        if (list == lists_.end()) continue;
        if (list->Sequence == ref->Sequence && row < list->Refused.size()) {
          list->Refused[row] = true;
        } else {
          // Which of the list's rows it was is no longer known.
          ForgetList(static_cast<std::size_t>(list - lists_.begin()));
        }
      }
      if (result.Stopped) {
        throw Error(result.Stopped->Message + "\n(linha " +
                    std::to_string(result.Stopped->Row + 1) + " de " +
                    std::to_string(segment.Rows.size()) + " gravadas de uma vez)");
      }
    }
  } catch (...) {
    // What the server holds is no longer known; the rest is not sent.
    Unknown();
    throw;
  }
}

void RunWrites::ForgetList(std::size_t index) {
  lists_.erase(lists_.begin() + static_cast<std::ptrdiff_t>(index));
  ++epoch_;
}

void RunWrites::Unknown() {
  lists_.clear();
  ++epoch_;
}

void RunWrites::Reset() {
  queue_.clear();
  Unknown();
}

WriteState RunWrites::State() const {
  WriteState state;
  state.Epoch = epoch_;
  state.Lists.reserve(lists_.size() * 3);
  for (const List& list : lists_) {
    state.Lists.push_back(list.Serial);
    state.Lists.push_back(list.Sequence);
    state.Lists.push_back(list.Held());
  }
  return state;
}

bool RunWrites::Waiting() const {
  return !queue_.empty() || std::any_of(lists_.begin(), lists_.end(), [](const List& list) {
    return list.Rewriting && list.Matched != list.Rows();
  });
}

}  // namespace r10::db
