// The production driver: a database reached through ODBC 3.x (Oracle's
// driver on Windows, unixODBC natively), spoken with the wide-character
// calls. Statements go to the server as written, but for their ":NAME"
// parameters, which become positional markers; each distinct text is
// prepared once per connection. There is never a login prompt.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "db/Driver.h"
#include "db/odbc/Binding.h"
#include "db/odbc/Diagnostics.h"
#include "db/odbc/OdbcApi.h"

namespace r10::db::odbc {

struct OdbcSettings {
  // The installed ODBC driver's name; the connection string is then
  // DRIVER, DBQ (the connect identifier), UID and PWD.
  std::string DriverName;
  // A whole connection string instead (it may name a DSN); UID and PWD are
  // still added from the login. Wins over DriverName.
  std::string ConnectionString;
  // Seconds a statement may run before the driver stops it; 0: no limit.
  int QueryTimeoutSeconds = 0;

  bool operator==(const OdbcSettings&) const = default;
};

class Environment;
class ParamArrays;

class OdbcDriver : public Driver {
 public:
  explicit OdbcDriver(OdbcSettings settings);
  ~OdbcDriver() override;

  std::string_view Name() const override { return "ODBC"; }
  // A refused login raises r10::Error with the driver's message (never
  // holding the password); the login's text is wiped once the driver has
  // it.
  std::unique_ptr<DriverConnection> Connect(const ConnectSettings& settings) override;
  const OdbcSettings& Settings() const { return settings_; }

 private:
  OdbcSettings settings_;
  std::shared_ptr<Environment> environment_;
};

class OdbcConnection : public DriverConnection {
 public:
  // Takes the login's connection string and wipes it.
  OdbcConnection(std::shared_ptr<Environment> environment, WideText& login,
                 std::string_view password, int queryTimeoutSeconds);
  ~OdbcConnection() override;
  OdbcConnection(const OdbcConnection&) = delete;
  OdbcConnection& operator=(const OdbcConnection&) = delete;

  ResultSet Open(std::string_view sql, const ParamValues& params, std::size_t maxRows) override;
  std::int64_t Execute(std::string_view sql, const ParamValues& params) override;
  // The rows as parameter arrays (SQL_ATTR_PARAMSET_SIZE), a megabyte of
  // values an execution, all in one transaction: committed whole, or rolled
  // back at the first failing row and then sent one at a time, so that what
  // they leave is what one by one would. A driver that takes no arrays, and
  // values that cannot share one, go one at a time.
  BatchResult ExecuteBatch(std::string_view sql, const ParamRows& rows) override;
  bool Lost() const override { return lost_; }
  // Values come in the kinds of the fields these rules make.
  void SetMapRules(const MapRules& rules) override { rules_ = rules; }

  // Statements kept prepared (for tests).
  std::size_t PreparedCount() const { return statements_.size(); }

 private:
  struct Statement;
  class Run;

  Statement& Prepare(std::string_view sql);
  // Binds the parameters and executes; SQL_NO_DATA counts as done.
  void Launch(Statement& statement, Run& run, const ParamValues& params);
  // Raises the diagnostics of `handle`, noting a lost link first.
  [[noreturn]] void Raise(SQLSMALLINT handleType, SQLHANDLE handle);
  // Raises, the connection marked lost, when the diagnostics or the driver
  // say the link broke; returns otherwise.
  void RaiseIfLost(const std::vector<Diagnostic>& diagnostics);
  void CheckUsable() const;
  std::int64_t ExecuteSecret(std::string_view sql);
  // Whether the driver takes arrays of parameter rows (asked once).
  bool TakesArrays(SQLHSTMT handle);
  // Every row executed as arrays; false when a row failed (the link held).
  bool ExecuteArrays(Statement& statement, ParamArrays& arrays, const ParamRows& rows);
  void EndTransaction(bool commit);

  std::shared_ptr<Environment> environment_;
  Handle connection_;
  int queryTimeout_ = 0;
  MapRules rules_;
  std::optional<bool> takesArrays_;
  bool connected_ = false;
  bool lost_ = false;
  std::string lostMessage_;
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  std::unordered_map<std::string, std::unique_ptr<Statement>, TextHash, std::equal_to<>>
      statements_;
};

}  // namespace r10::db::odbc
