// A database connection: its driver and settings, the map rules that type
// every result column, and the after-connect event. There is no login
// prompt: a failed login is an error.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/DataTypes.h"
#include "db/Driver.h"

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
  using Event = std::function<void(Connection&)>;

  explicit Connection(std::string name) : name_(std::move(name)) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  const std::string& Name() const { return name_; }

  // Storing a value that differs from the one held closes an open
  // connection, so the next open uses the new settings.
  const std::shared_ptr<Driver>& GetDriver() const { return driver_; }
  void SetDriver(std::shared_ptr<Driver> driver);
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

  // Rules applied to every result column of every query on this connection.
  const MapRules& GetMapRules() const { return mapRules_; }
  void SetMapRules(MapRules rules);

  // Runs after every successful connect. If it raises, the connection is
  // closed again and the error leaves Open: a session is never left half
  // prepared.
  void SetAfterConnect(Event handler) { afterConnect_ = std::move(handler); }

  bool Connected() const { return handle_ != nullptr; }
  // Connects when not connected. Raises r10::Error when no driver is set or
  // the driver refuses the login.
  void Open();
  void Close();

  // The open driver connection, connecting first when needed. A driver
  // connection whose link broke is closed and made anew, so the session
  // set-up (the after-connect event) runs again.
  DriverConnection& Handle();

  // One consistent view of the stored tables for a run of statements (see
  // DriverConnection::BeginSnapshot); nothing when not connected. Closing
  // the connection ends it.
  void BeginSnapshot();
  void EndSnapshot();

  // What was sent through this connection's queries, and the time spent
  // in the database and reading the rows (a monitor's figures).
  struct Statistics {
    std::int64_t Opens = 0;
    std::int64_t Executes = 0;
    std::chrono::steady_clock::duration OpenTime{};
    std::chrono::steady_clock::duration ExecuteTime{};
    std::chrono::steady_clock::duration Time() const { return OpenTime + ExecuteTime; }
  };
  const Statistics& GetStatistics() const { return statistics_; }
  void NoteStatement(bool opened, std::chrono::steady_clock::duration time);

 private:
  void Store(std::string& field, std::string value);

  std::string name_;
  std::shared_ptr<Driver> driver_;
  std::string database_;
  std::string userName_;
  std::string password_;
  ConnectionParams params_;
  MapRules mapRules_;
  Event afterConnect_;
  std::unique_ptr<DriverConnection> handle_;
  Statistics statistics_;
};

}  // namespace r10::db
