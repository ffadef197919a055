// A driver that hands every call to a real one and then waits a set time per
// round trip the real one counted: what a report would take against a
// server that far away. A simulation for benchmarks, not a measurement; the
// reads ahead of a second connection do not wait.
#pragma once

#include <chrono>
#include <memory>

#include "db/Driver.h"

namespace r10::tool {

class SimulatedLatencyDriver : public db::Driver {
 public:
  SimulatedLatencyDriver(std::shared_ptr<db::Driver> real, std::chrono::nanoseconds perRoundTrip);
  std::string_view Name() const override { return real_->Name(); }
  std::unique_ptr<db::DriverConnection> Connect(const db::ConnectSettings& settings) override;
  // The time waited so far, all connections together.
  std::chrono::nanoseconds Waited() const { return *waited_; }

 private:
  std::shared_ptr<db::Driver> real_;
  std::chrono::nanoseconds perRoundTrip_;
  std::shared_ptr<std::chrono::nanoseconds> waited_;
};

}  // namespace r10::tool
