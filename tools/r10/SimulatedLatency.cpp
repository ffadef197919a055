/*
 * Makes each delayed database call last longer by the round trips it cost. Connect wraps the real
 * connection, and the calls that are to be slowed put a Wait on the stack, which reads the real
 * connection's count before the call and again when it is destroyed. The difference times the set
 * delay is slept on the calling thread. The time slept is added to one total that the driver
 * shares with its connections.
 */
#include "SimulatedLatency.h"

#include <thread>
#include <utility>

namespace r10::tool {
namespace {

class SimulatedLatencyConnection : public db::DriverConnection {
 public:
  SimulatedLatencyConnection(std::unique_ptr<db::DriverConnection> real,
                             std::chrono::nanoseconds perRoundTrip,
                             std::shared_ptr<std::chrono::nanoseconds> waited)
      : real_(std::move(real)), perRoundTrip_(perRoundTrip), waited_(std::move(waited)) {}

  db::ResultSet Open(std::string_view sql, const db::ParamValues& params,
                     std::size_t maxRows) override {
    // The result is ready before wait is destroyed, so the sleep follows the real call. It also
    // happens when that call raises.
    const Wait wait(*this);
    return real_->Open(sql, params, maxRows);
  }
  std::int64_t Execute(std::string_view sql, const db::ParamValues& params) override {
    const Wait wait(*this);
    return real_->Execute(sql, params);
  }
  db::BatchResult ExecuteBatch(std::string_view sql, const db::ParamRows& rows) override {
    const Wait wait(*this);
    return real_->ExecuteBatch(sql, rows);
  }
  void SetMapRules(const db::MapRules& rules) override { real_->SetMapRules(rules); }
  // Forwarded without a Wait. Trips counted during this call are already in the next Wait's
  // starting count, so they are not charged later either.
  void ReadAhead(std::string_view sql, const db::ParamValues& params) override {
    real_->ReadAhead(sql, params);
  }
  void BeginSnapshot() override {
    const Wait wait(*this);
    real_->BeginSnapshot();
  }
  void EndSnapshot() override {
    const Wait wait(*this);
    real_->EndSnapshot();
  }
  bool Lost() const override { return real_->Lost(); }
  std::vector<std::string> Files() const override { return real_->Files(); }
  db::RoundTrips Trips() const override { return real_->Trips(); }

 private:
  // Waits, once the call is done, for the round trips it made; a sleep that
  // overshoots is made up at the next one.
  class Wait {
   public:
    explicit Wait(SimulatedLatencyConnection& owner)
        : owner_(owner), before_(owner.real_->Trips().Total()) {}
    ~Wait() {
      const auto trips = owner_.real_->Trips().Total() - before_;
      // With 5 ms a trip, two trips owe 10 ms; if the sleep lasts 10.1 ms, owed_ ends at -0.1 ms
      // and the next single trip sleeps 4.9 ms.
      owner_.owed_ += trips * owner_.perRoundTrip_;
      if (owner_.owed_ <= std::chrono::nanoseconds::zero()) return;
      const auto started = std::chrono::steady_clock::now();
      std::this_thread::sleep_for(owner_.owed_);
      const auto slept = std::chrono::steady_clock::now() - started;
      owner_.owed_ -= slept;
      *owner_.waited_ += slept;
    }
    Wait(const Wait&) = delete;
    Wait& operator=(const Wait&) = delete;

   private:
    SimulatedLatencyConnection& owner_;
    std::int64_t before_;
  };

  std::unique_ptr<db::DriverConnection> real_;
  std::chrono::nanoseconds perRoundTrip_;
  std::shared_ptr<std::chrono::nanoseconds> waited_;
  std::chrono::nanoseconds owed_{};
};

}  // namespace

SimulatedLatencyDriver::SimulatedLatencyDriver(std::shared_ptr<db::Driver> real,
                                               std::chrono::nanoseconds perRoundTrip)
    : real_(std::move(real)),
      perRoundTrip_(perRoundTrip),
      waited_(std::make_shared<std::chrono::nanoseconds>()) {}

std::unique_ptr<db::DriverConnection> SimulatedLatencyDriver::Connect(
    const db::ConnectSettings& settings) {
  return std::make_unique<SimulatedLatencyConnection>(real_->Connect(settings), perRoundTrip_,
                                                      waited_);
}

}  // namespace r10::tool
