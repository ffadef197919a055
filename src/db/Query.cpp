#include "db/Query.h"

#include <chrono>

namespace r10::db {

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
  for (std::size_t i = 0; i < items.size(); ++i)
    values_[i].Value = items[i].Value();
  return values_;
}

void Query::Open() {
  if (Active()) return;
  const auto started = std::chrono::steady_clock::now();
  Load(connection_.Open(SQLText(), Values(), maxRows_), connection_.GetMapRules());
  connection_.NoteStatement(true, std::chrono::steady_clock::now() - started);
}

void Query::ReadAhead() {
  if (connection_.Connected()) connection_.ReadAhead(SQLText(), Values());
}

std::int64_t Query::ExecSQL(IfFails onFailure) {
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
