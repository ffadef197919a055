#include "db/Connection.h"

#include <algorithm>

#include "platform/Error.h"
#include "platform/Text.h"

namespace r10::db {

std::vector<ConnectionParams::Item>::const_iterator ConnectionParams::Find(
    std::string_view name) const {
  return std::find_if(items_.begin(), items_.end(),
                      [&](const Item& item) { return platform::SameText(item.first, name); });
}

std::string ConnectionParams::Value(std::string_view name) const {
  const auto found = Find(name);
  return found == items_.end() ? std::string() : found->second;
}

bool ConnectionParams::Has(std::string_view name) const {
  return Find(name) != items_.end();
}

bool ConnectionParams::Set(std::string_view name, std::string value) {
  const auto found = Find(name);
  if (found == items_.end()) {
    items_.emplace_back(std::string(name), std::move(value));
    return true;
  }
  auto& item = items_[static_cast<std::size_t>(found - items_.begin())];
  if (item.second == value) return false;
  item.second = std::move(value);
  return true;
}

bool ConnectionParams::Remove(std::string_view name) {
  const auto found = Find(name);
  if (found == items_.end()) return false;
  items_.erase(found);
  return true;
}

void Connection::Store(std::string& field, std::string value) {
  if (field == value) return;
  Close();
  field = std::move(value);
}

void Connection::SetDatabase(std::string value) {
  Store(database_, std::move(value));
}
void Connection::SetUserName(std::string value) {
  Store(userName_, std::move(value));
}
void Connection::SetPassword(std::string value) {
  Store(password_, std::move(value));
}

void Connection::SetParam(std::string_view name, std::string value) {
  if (params_.Value(name) == value && params_.Has(name)) return;
  Close();
  params_.Set(name, std::move(value));
}

void Connection::RemoveParam(std::string_view name) {
  if (!params_.Has(name)) return;
  Close();
  params_.Remove(name);
}

Connection::~Connection() {
  Close();
}

void Connection::SetDriver(std::shared_ptr<Driver> driver) {
  if (driver == driver_) return;
  Close();
  driver_ = std::move(driver);
}

void Connection::Open() {
  if (handle_) return;
  if (!driver_) throw Error("Nenhum driver definido para a conexão " + name_);
  handle_ = driver_->Connect({database_, userName_, password_, &params_});
  handle_->SetMapRules(mapRules_);
  if (!afterConnect_) return;
  try {
    afterConnect_(*this);
  } catch (...) {
    Close();
    throw;
  }
}

void Connection::SetMapRules(MapRules rules) {
  mapRules_ = std::move(rules);
  if (handle_) handle_->SetMapRules(mapRules_);
}

void Connection::Close() {
  handle_.reset();
}

DriverConnection& Connection::Handle() {
  if (handle_ && handle_->Lost()) Close();
  Open();
  return *handle_;
}

void Connection::NoteStatement(bool opened, std::chrono::steady_clock::duration time) {
  ++(opened ? statistics_.Opens : statistics_.Executes);
  (opened ? statistics_.OpenTime : statistics_.ExecuteTime) += time;
}

void Connection::BeginSnapshot() {
  if (handle_) handle_->BeginSnapshot();
}

void Connection::EndSnapshot() {
  if (handle_) handle_->EndSnapshot();
}

}  // namespace r10::db
