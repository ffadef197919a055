// A database connection's settings and state. Drivers arrive with the
// data-access layer; until then a connection holds its settings and is never
// open.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace r10::db {

// Ordered name=value parameters; names compare without regard to case.
class ConnectionParams {
 public:
  using Item = std::pair<std::string, std::string>;

  // The value of `name`, or empty text when it is absent.
  std::string Value(std::string_view name) const;
  bool Has(std::string_view name) const;
  // Sets the value, keeping the parameter's place when it exists. Returns
  // whether anything changed.
  bool Set(std::string_view name, std::string value);
  // Returns whether the parameter existed.
  bool Remove(std::string_view name);
  const std::vector<Item>& Items() const { return items_; }

 private:
  std::vector<Item>::const_iterator Find(std::string_view name) const;

  std::vector<Item> items_;
};

class Connection {
 public:
  explicit Connection(std::string name) : name_(std::move(name)) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  const std::string& Name() const { return name_; }

  // Storing a value that differs from the one held closes an open
  // connection, so the next open uses the new settings.
  const std::string& Database() const { return database_; }
  void SetDatabase(std::string value);
  const std::string& UserName() const { return userName_; }
  void SetUserName(std::string value);
  // Never logged, shown or put into a message.
  const std::string& Password() const { return password_; }
  void SetPassword(std::string value);
  const ConnectionParams& Params() const { return params_; }
  void SetParam(std::string_view name, std::string value);
  void RemoveParam(std::string_view name);

  bool Connected() const { return connected_; }
  void Close();

 private:
  void Store(std::string& field, std::string value);

  std::string name_;
  std::string database_;
  std::string userName_;
  std::string password_;
  ConnectionParams params_;
  bool connected_ = false;
};

}  // namespace r10::db
