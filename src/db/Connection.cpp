/*
 * Holds the connection settings and one driver handle that is opened on demand; a setting that
 * changes closes the handle, and the next statement connects with the new value. While a run is
 * on, Open and Execute pass through run_: its writes may wait, its answers may spare a query, and
 * what waits is sent before another statement reaches the driver. Close ends the run before it
 * drops the handle, because the waiting writes need that link.
 */
#include "db/Connection.h"

#include <algorithm>
#include <exception>

#include "db/RunAnswers.h"
#include "db/RunWrites.h"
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
  // Find gives a const iterator, so its distance from the start is used to reach the writable
  // item.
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

// Lives from BeginSnapshot to FinishRun; while run_ is null, statements go straight to the driver.
struct Connection::Run {
  RunWrites Writes;
  RunAnswers Answers;
};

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
  // Value gives empty text for an absent name too, so Has is needed: setting "" on a missing
  // parameter is a change and must store it.
  if (params_.Value(name) == value && params_.Has(name)) return;
  Close();
  params_.Set(name, std::move(value));
}

void Connection::RemoveParam(std::string_view name) {
  if (!params_.Has(name)) return;
  Close();
  params_.Remove(name);
}

Connection::Connection(std::string name) : name_(std::move(name)) {}

// Defined here because deleting run_ needs the complete Run type, which the header only declares.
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
  // The handle is already stored, so a handler that runs statements on this connection finds it
  // open and does not connect again.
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
  // Kept answers hold values typed by the rules they were read under.
  if (run_) run_->Answers.Clear();
}

void Connection::Close() {
  // The rows a run still owes go first, where the link allows.
  FinishRun(false);
  if (!handle_) return;
  // The handle's count goes with it, so it is added here first; GetStatistics adds the live
  // handle's count to this sum.
  closedTrips_ += handle_->Trips();
  handle_.reset();
}

Connection::Statistics Connection::GetStatistics() const {
  Statistics statistics = statistics_;
  statistics.Trips = closedTrips_;
  if (handle_) statistics.Trips += handle_->Trips();
  return statistics;
}

DriverConnection& Connection::Handle() {
  if (handle_ && handle_->Lost()) Close();
  Open();
  return *handle_;
}

// Open and Execute do not call this, so the figures grow only by what callers report.
void Connection::NoteStatement(bool opened, std::chrono::steady_clock::duration time) {
  ++(opened ? statistics_.Opens : statistics_.Executes);
  (opened ? statistics_.OpenTime : statistics_.ExecuteTime) += time;
}

ResultSet Connection::Open(std::string_view sql, const ParamValues& params, std::size_t maxRows,
                           bool perMasterRow) {
  // Must come before the test of run_: a lost link is closed in Handle, which ends the run, and
  // the statement then goes directly to the new connection.
  DriverConnection& driver = Handle();
  if (!run_) return driver.Open(sql, params, maxRows);
  // A part of an answer is never kept for a later whole one.
  const bool keep = maxRows == 0 && !ChangesByItself(sql);
  std::string key;
  if (keep) {
    key = run_->Answers.KeyOf(sql, params);
    if (std::optional<ResultSet> kept = run_->Answers.Find(key, run_->Writes.State()))
      return std::move(*kept);
  }
  try {
    // The query may read the lists still waiting, so they must reach the server first.
    run_->Writes.Send(driver);
  } catch (...) {
    run_->Answers.Clear();
    throw;
  }
  ResultSet result = driver.Open(sql, params, maxRows);
  if (keep && run_) {
    run_->Answers.Keep(std::move(key), run_->Writes.State(), result, perMasterRow);
  }
  return result;
}

std::int64_t Connection::Execute(std::string_view sql, const ParamValues& params,
                                 IfFails onFailure) {
  DriverConnection& driver = Handle();
  if (run_) {
    // A value means the run has dealt with the statement; an empty result sends it down the
    // ordinary path below.
    if (const std::optional<std::int64_t> done =
            run_->Writes.Write(sql, params, onFailure, driver)) {
      return *done;
    }
    // Anything else may read or change what the lists hold.
    run_->Writes.Send(driver);
    run_->Writes.Unknown();
    run_->Answers.Clear();
  }
  // Only the statement's own failure can be skipped. The send above stands outside this try, so
  // its failure leaves even under IfFails::Skip.
  try {
    return driver.Execute(sql, params);
  } catch (const Error&) {
    if (onFailure == IfFails::Skip && !driver.Lost()) return 0;
    throw;
  }
}

void Connection::ReadAhead(std::string_view sql, const ParamValues& params) {
  // Uses handle_ and not Handle(), so a mere hint never connects or ends a run.
  if (handle_ && !handle_->Lost()) handle_->ReadAhead(sql, params);
}

void Connection::BeginSnapshot() {
  FinishRun(true);
  if (!handle_) return;
  handle_->BeginSnapshot();
  // Made only after the driver has begun its snapshot, so a failure there leaves no run behind.
  run_ = std::make_unique<Run>();
}

void Connection::EndSnapshot() {
  FinishRun(true);
}

void Connection::FinishRun(bool raise) {
  if (!run_) return;
  // Taken out of run_ first, so the run is over whatever fails below.
  const std::unique_ptr<Run> run = std::move(run_);
  std::exception_ptr failure;
  try {
    if (handle_ && !handle_->Lost()) run->Writes.Send(*handle_);
  } catch (...) {
    failure = std::current_exception();
  }
  // The snapshot is ended even when the send failed; the first failure is the one kept.
  try {
    if (handle_) handle_->EndSnapshot();
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  if (failure && raise) std::rethrow_exception(failure);
}

std::size_t Connection::RunAnswerHits() const {
  return run_ ? run_->Answers.Hits() : 0;
}

std::size_t Connection::RunRowsSpared() const {
  return run_ ? run_->Writes.RowsSpared() : 0;
}

}  // namespace r10::db
