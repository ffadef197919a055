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

  explicit Connection(std::string name);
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
  // The files the open driver connection reads or writes
  // (DriverConnection::Files); none when not connected.
  std::vector<std::string> Files() const {
    return handle_ ? handle_->Files() : std::vector<std::string>{};
  }
  // Connects when not connected. Raises r10::Error when no driver is set or
  // the driver refuses the login.
  void Open();
  void Close();

  // The open driver connection, connecting first when needed. A driver
  // connection whose link broke is closed and made anew, so the session
  // set-up (the after-connect event) runs again.
  DriverConnection& Handle();

  // A statement that returns rows: all of them, or the first `maxRows`.
  // `perMasterRow`: a detail opened once per master row (its answer is
  // asked for again only with that row).
  ResultSet Open(std::string_view sql, const ParamValues& params, std::size_t maxRows = 0,
                 bool perMasterRow = false);
  // Any other statement: the rows it changed. A failure the caller may
  // skip (IfFails::Skip) is not raised, but for a lost link.
  std::int64_t Execute(std::string_view sql, const ParamValues& params,
                       IfFails onFailure = IfFails::Raise);
  // The statement will be opened with these values soon: the driver may read
  // it meanwhile (DriverConnection::ReadAhead). Nothing when not connected.
  void ReadAhead(std::string_view sql, const ParamValues& params);

  // A run of statements, from BeginSnapshot to EndSnapshot (nothing when not
  // connected; closing the connection ends it):
  // - the stored tables read as one state where the driver can promise it
  //   (DriverConnection::BeginSnapshot);
  // - an open asked again with the same values, with nothing written since
  //   that it could read, is answered from the rows the run read
  //   (RunAnswers.h);
  // - lists of keys are written in batches, and not at all when written
  //   again as they were (RunWrites.h); what waits is sent before any other
  //   statement reaches the server, and at the end of the run.
  void BeginSnapshot();
  void EndSnapshot();
  bool InRun() const { return run_ != nullptr; }
  // For tests: opens answered from the run's rows, list rows found written.
  std::size_t RunAnswerHits() const;
  std::size_t RunRowsSpared() const;

  // What this connection's queries asked for, the time spent in the
  // database and reading the rows (a monitor's figures), and the round trips
  // its drivers' connections made, those closed included.
  struct Statistics {
    std::int64_t Opens = 0;
    std::int64_t Executes = 0;
    std::chrono::steady_clock::duration OpenTime{};
    std::chrono::steady_clock::duration ExecuteTime{};
    RoundTrips Trips;
    std::chrono::steady_clock::duration Time() const { return OpenTime + ExecuteTime; }
  };
  Statistics GetStatistics() const;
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
  struct Run;
  // Ends the run, sending what waits; `raise`: a failure to send leaves.
  void FinishRun(bool raise);

  std::unique_ptr<DriverConnection> handle_;
  std::unique_ptr<Run> run_;
  Statistics statistics_;
  // The round trips of driver connections closed before the open one.
  RoundTrips closedTrips_;
};

}  // namespace r10::db
