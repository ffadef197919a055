// The interface between the data-access layer and a database driver. A driver
// answers statements in the text the caller wrote; how it talks to its engine
// is its own business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/DataTypes.h"
#include "db/PackedRows.h"
#include "db/ParamRows.h"
#include "db/RoundTrips.h"
#include "db/Variant.h"

namespace r10::db {

class ConnectionParams;

// A result column as the driver describes it, before any map rule.
struct ColumnDesc {
  std::string Name;
  DataType Type = DataType::Unknown;
  int Precision = 0;
  int Scale = 0;
  int Size = 0;  // characters of a string column
};

// Values are in the source type's kind: integers varInt64, decimals and
// doubles varDouble, date-times varDate, strings varString, blobs byte arrays.
struct ResultSet {
  std::vector<ColumnDesc> Columns;
  PackedRows Rows;
};

struct BatchFailure {
  std::size_t Row = 0;  // 0-based, in the rows given
  std::string Message;  // the server's
};

// What a batch left on the server: the rows before `Stopped` are written but
// for those `Skipped`, and none from `Stopped` on.
struct BatchResult {
  std::vector<BatchFailure> Skipped;
  std::optional<BatchFailure> Stopped;
};

struct ConnectSettings {
  std::string Database;
  std::string UserName;
  std::string Password;
  const ConnectionParams* Params = nullptr;
};

// A thread of the host's that runs tasks one after another, in the order
// posted (the library starts none). Tasks not started when it closes are
// dropped: nobody may wait for a task that has not started.
class Worker {
 public:
  virtual ~Worker() = default;
  virtual void Post(std::function<void()> task) = 0;
};

class DriverConnection {
 public:
  virtual ~DriverConnection() = default;
  // Runs a statement that returns rows and fetches them: all of them, or
  // the first `maxRows` when that is not 0.
  virtual ResultSet Open(std::string_view sql, const ParamValues& params, std::size_t maxRows) = 0;
  // Runs any statement; returns the rows it changed.
  virtual std::int64_t Execute(std::string_view sql, const ParamValues& params) = 0;
  // Runs a statement that returns no rows once per row of `rows`, in order,
  // as one execution where the driver can. What it leaves is what the rows
  // one by one would: a failing row is left out (IfFails::Skip) or stops the
  // batch there (IfFails::Raise) with the rows before it written. A lost
  // link raises. The default runs the rows one at a time.
  virtual BatchResult ExecuteBatch(std::string_view sql, const ParamRows& rows);
  // The rules the caller's fields are typed by (ApplyMapRules): a driver may
  // give each value of a typed column in its field's kind already, so that
  // the rows are taken as they come. The default gives them as the engine
  // does.
  virtual void SetMapRules(const MapRules& /*rules*/) {}
  // The caller will soon open this statement with these values: a driver
  // with a worker may read it there meanwhile and answer that Open from
  // it, when it is sure the answer is the one the Open would read. The
  // default does nothing.
  virtual void ReadAhead(std::string_view /*sql*/, const ParamValues& /*params*/) {}
  // From BeginSnapshot to EndSnapshot every statement reads the stored
  // tables as they were at BeginSnapshot, where the database can promise it
  // (the session's own scratch tables stay writable); EndSnapshot keeps what
  // the session wrote. Drivers that cannot do nothing.
  virtual void BeginSnapshot() {}
  virtual void EndSnapshot() {}
  // True once the link to the server broke (the statement that found out
  // raised): the connection is of no further use and must be made anew.
  virtual bool Lost() const { return false; }
  // The files on this machine the connection reads or writes (a database
  // file and the journals beside it, existing or not); none for a server.
  virtual std::vector<std::string> Files() const { return {}; }

  // What this connection sent to its server so far (a wrapper gives its
  // inner connection's).
  virtual RoundTrips Trips() const { return trips_; }

 protected:
  RoundTrips trips_;
};

class Driver {
 public:
  virtual ~Driver() = default;
  virtual std::string_view Name() const = 0;
  // A failed login raises r10::Error with the database's message.
  virtual std::unique_ptr<DriverConnection> Connect(const ConnectSettings& settings) = 0;
};

}  // namespace r10::db
