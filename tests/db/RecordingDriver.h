// A driver that hands every call to a real one and records what reached it:
// which call, the statement's text and how many rows of parameters. Tests
// see through it what the data-access layer sent to the server.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/Driver.h"

namespace r10::db::testing {

struct Sent {
  enum class Call { Open, Execute, Batch };
  Call What = Call::Open;
  std::string Sql;
  std::size_t Rows = 1;  // parameter rows of a batch
};

class RecordingConnection : public DriverConnection {
 public:
  RecordingConnection(std::unique_ptr<DriverConnection> real, std::vector<Sent>& log)
      : real_(std::move(real)), log_(log) {}
  ResultSet Open(std::string_view sql, const ParamValues& params, std::size_t maxRows) override {
    log_.push_back({Sent::Call::Open, std::string(sql)});
    return real_->Open(sql, params, maxRows);
  }
  std::int64_t Execute(std::string_view sql, const ParamValues& params) override {
    log_.push_back({Sent::Call::Execute, std::string(sql)});
    return real_->Execute(sql, params);
  }
  BatchResult ExecuteBatch(std::string_view sql, const ParamRows& rows) override {
    log_.push_back({Sent::Call::Batch, std::string(sql), rows.size()});
    return real_->ExecuteBatch(sql, rows);
  }
  void SetMapRules(const MapRules& rules) override { real_->SetMapRules(rules); }
  void ReadAhead(std::string_view sql, const ParamValues& params) override {
    real_->ReadAhead(sql, params);
  }
  void BeginSnapshot() override { real_->BeginSnapshot(); }
  void EndSnapshot() override { real_->EndSnapshot(); }
  bool Lost() const override { return real_->Lost(); }
  std::vector<std::string> Files() const override { return real_->Files(); }
  RoundTrips Trips() const override { return real_->Trips(); }
  DriverConnection& Real() { return *real_; }

 private:
  std::unique_ptr<DriverConnection> real_;
  std::vector<Sent>& log_;
};

class RecordingDriver : public Driver {
 public:
  explicit RecordingDriver(std::shared_ptr<Driver> real) : real_(std::move(real)) {}
  std::string_view Name() const override { return real_->Name(); }
  std::unique_ptr<DriverConnection> Connect(const ConnectSettings& settings) override {
    return std::make_unique<RecordingConnection>(real_->Connect(settings), Log);
  }
  // Every call of every connection, in order.
  std::vector<Sent> Log;

 private:
  std::shared_ptr<Driver> real_;
};

}  // namespace r10::db::testing
