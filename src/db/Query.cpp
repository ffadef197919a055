/*
 * Holds a statement's lines, parameters and bound values and runs them on the connection. An edit
 * closes the rows and marks the joined text and the parameter list stale; each is rebuilt when
 * next asked for, the parameters from the text. With a master set, opening first tells the
 * connection which detail the next master row will want.
 */
#include "db/Query.h"

#include <algorithm>
#include <chrono>

#include "platform/Text.h"

namespace r10::db {

// Only flags are set here, so a statement built line by line is parsed once, at its next use.
void Query::TextChanged() {
  Close();
  paramsStale_ = true;
  textStale_ = true;
}

void Query::SetSQL(std::vector<std::string> lines) {
  sql_ = std::move(lines);
  TextChanged();
}
void Query::AddSQL(std::string line) {
  sql_.push_back(std::move(line));
  TextChanged();
}
void Query::InsertSQL(std::size_t index, std::string line) {
  // An index past the end appends.
  if (index > sql_.size()) index = sql_.size();
  sql_.insert(sql_.begin() + static_cast<std::ptrdiff_t>(index), std::move(line));
  TextChanged();
}
void Query::DeleteSQL(std::size_t index) {
  if (index >= sql_.size()) return;
  sql_.erase(sql_.begin() + static_cast<std::ptrdiff_t>(index));
  TextChanged();
}
void Query::ClearSQL() {
  sql_.clear();
  TextChanged();
}

const std::string& Query::SQLText() const {
  if (textStale_) {
    text_.clear();
    for (const auto& line : sql_) {
      text_ += line;
      // The line break also ends a "--" comment, which would otherwise swallow the next line.
      text_ += '\n';
    }
    textStale_ = false;
  }
  return text_;
}

Params& Query::GetParams() {
  if (paramsStale_) {
    params_.ParseFrom(SQLText());
    paramsStale_ = false;
    // The count alone can't show new names: going from `:a` to `:b` leaves one parameter.
    valuesNamed_ = false;
  }
  return params_;
}

const ParamValues& Query::Values() {
  const auto& items = GetParams().Items();
  if (!valuesNamed_ || values_.size() != items.size()) {
    values_.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
      values_[i].Name = items[i].Name();
    valuesNamed_ = true;
  }
  // Values are copied on each call, because the caller may have set them through GetParams since.
  for (std::size_t i = 0; i < items.size(); ++i)
    values_[i].Value = items[i].Value();
  return values_;
}

void Query::SetMaster(const RowSet& master, std::vector<std::string> fields) {
  master_ = &master;
  masterFields_ = std::move(fields);
  toldAny_ = false;
}

void Query::ReadNextDetail() {
  if (!master_ || !connection_.Connected() || !master_->Active()) return;
  const std::size_t next = master_->RecNo();  // the 0-based index of the row after the current
  // At row 10 of 10, `next` is 10 and equals the count, so there is nothing to read ahead.
  if (next == 0 || next >= master_->RecordCount()) return;
  const Bookmark at = master_->GetBookmark();
  // Reopening the detail on the same master row announces nothing again.
  if (toldAny_ && at.Row == told_.Row && at.Generation == told_.Generation) return;
  told_ = at;
  toldAny_ = true;
  // A copy, so the next row's values don't touch those this open is about to bind.
  ParamValues values = Values();
  const std::vector<Variant> row = master_->RowValues(next);
  const std::vector<std::string> names = master_->FieldNames();
  for (const std::string& field : masterFields_) {
    const auto column = std::find_if(names.begin(), names.end(), [&](const std::string& name) {
      return platform::SameText(name, field);
    });
    // Without one of the fields the values would be incomplete, so nothing is announced.
    if (column == names.end()) return;
    const Variant& value = row.at(static_cast<std::size_t>(column - names.begin()));
    for (ParamValue& param : values) {
      if (!platform::SameText(param.Name, field)) continue;
      // In the kind the parameter holds now, as the open will bind it.
      switch (param.Value.VarType()) {
        case varDouble:
          param.Value = value.IsEmptyOrNull() ? value : Variant::Double(value.AsFloat());
          break;
        case varInteger:
          param.Value = value.IsEmptyOrNull() ? value : Variant::Integer(value.AsInteger());
          break;
        default:
          param.Value = value;
          break;
      }
    }
  }
  connection_.ReadAhead(SQLText(), values);
}

void Query::ReadAhead() {
  if (connection_.Connected()) connection_.ReadAhead(SQLText(), Values());
}

void Query::Open() {
  if (Active()) return;
  // Comes first, so that a driver with a worker can start on the next detail early.
  ReadNextDetail();
  const auto started = std::chrono::steady_clock::now();
  Load(connection_.Open(SQLText(), Values(), maxRows_, master_ != nullptr),
       connection_.GetMapRules());
  // The time covers Load as well as the fetch; an open that raises is not noted.
  connection_.NoteStatement(true, std::chrono::steady_clock::now() - started);
}

std::int64_t Query::ExecSQL(IfFails onFailure) {
  // The old rows go first, even if the statement then fails.
  Close();
  const auto started = std::chrono::steady_clock::now();
  const std::int64_t changed = connection_.Execute(SQLText(), Values(), onFailure);
  connection_.NoteStatement(false, std::chrono::steady_clock::now() - started);
  return changed;
}

void Query::Close() {
  Unload();
}

}  // namespace r10::db
