// Statements read ahead on a second connection, on the host's worker.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <sqlite3.h>
#include <utility>

#include "db/sqlite/Prepared.h"
#include "db/sqlite/SqliteDriver.h"

namespace r10::db::sqlite {
namespace {

// Reads waiting to be taken: the next chamber opening's statements and one
// asked for a chamber later (a day's selection read while the first rows
// are), with room for some never asked for.
constexpr std::size_t kMostAhead = 16;

}  // namespace

// The second connection: opened on the worker at its first read, used there
// only, closed with the last read that holds it.
struct SqliteConnection::Companion {
  std::shared_ptr<SqliteDriver::Registry> Registry;
  ConnectSettings Settings;
  std::unique_ptr<SqliteConnection> Connection;
  std::atomic<bool> Broken = false;  // it could not be opened: no further tries
};

struct SqliteConnection::Ahead {
  enum class State { Queued, Running, Done, Dropped };

  std::string Key;
  std::string Sql;
  ParamValues Params;
  // The session as it was asked for.
  std::string User;
  std::string NlsDateFormat;
  NumericCharacters Numeric;
  std::set<std::string> Roles;
  std::map<std::string, Variant> Values;
  MapRules Rules;
  // The state it answers for.
  std::array<std::uint64_t, 3> Stored{};
  std::uint64_t Snapshot = 0;

  std::mutex Mutex;
  std::condition_variable Changed;
  State Now = State::Queued;
  std::optional<ResultSet> Result;  // none when it failed
};

bool SqliteConnection::WalFile() {
  if (!walFile_) {
    sqlite3_stmt* mode = nullptr;
    bool wal = true;  // unknown counts as the mode that rules reads ahead out
    if (sqlite3_prepare_v2(db_, "PRAGMA main.journal_mode", -1, &mode, nullptr) == SQLITE_OK &&
        sqlite3_step(mode) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mode, 0));
      wal = text == nullptr || std::string_view(text) == "wal";
    }
    sqlite3_finalize(mode);
    walFile_ = wal;
  }
  return *walFile_;
}

void SqliteConnection::ReadAhead(std::string_view sql, const ParamValues& params) {
  const std::shared_ptr<Worker> worker = registry_->ReadAheadWorker;
  if (!worker || !inSnapshot_ || (companion_ && companion_->Broken)) return;
  // A read transaction on the file, with nothing written: the shared lock
  // keeps every commit out until the snapshot ends.
  if (sqlite3_txn_state(db_, "main") != SQLITE_TXN_READ || WalFile()) return;
  Prepared& prepared = Prepare(sql);
  if (prepared.Tr.Kind != StatementKind::Select || prepared.ReadsTheClock ||
      ReadsSessionRows(prepared.Tr, params)) {
    return;
  }
  std::string key = AheadKey(prepared, params);
  if (std::any_of(aheads_.begin(), aheads_.end(), [&](const auto& a) { return a->Key == key; }))
    return;

  auto ahead = std::make_shared<Ahead>();
  ahead->Key = std::move(key);
  ahead->Sql = std::string(sql);
  ahead->Params = params;
  ahead->User = session_.User;
  ahead->NlsDateFormat = session_.NlsDateFormat;
  ahead->Numeric = session_.Numeric;
  ahead->Roles = session_.Roles;
  ahead->Values = session_.Values;
  ahead->Rules = rules_;
  ahead->Stored = StoredState();
  ahead->Snapshot = snapshots_;
  if (aheads_.size() >= kMostAhead) {
    {
      const std::lock_guard lock(aheads_.front()->Mutex);
      if (aheads_.front()->Now == Ahead::State::Queued)
        aheads_.front()->Now = Ahead::State::Dropped;
    }
    aheads_.erase(aheads_.begin());
  }
  if (!companion_) {
    companion_ = std::make_shared<Companion>();
    companion_->Registry = registry_;
    companion_->Settings.Database = database_;
    companion_->Settings.UserName = user_;
  }
  aheads_.push_back(ahead);
  worker->Post([companion = companion_, ahead] { RunAhead(*companion, *ahead); });
}

void SqliteConnection::RunAhead(Companion& companion, Ahead& ahead) {
  {
    const std::lock_guard lock(ahead.Mutex);
    if (ahead.Now == Ahead::State::Dropped) return;
    ahead.Now = Ahead::State::Running;
  }
  std::optional<ResultSet> result;
  if (!companion.Broken) {
    try {
      if (!companion.Connection) {
        // The owner logged on already: the same user, without the password.
        companion.Connection =
            std::make_unique<SqliteConnection>(companion.Registry, companion.Settings, true);
        if (companion.Registry->Hook) companion.Registry->Hook(*companion.Connection);
        // A writer waiting for the lock fails the read at once: the owner
        // runs the statement itself.
        sqlite3_busy_timeout(companion.Connection->db_, 0);
        // Half the owner's page cache: its reads are the same few tables.
        sqlite3_exec(companion.Connection->db_, "PRAGMA cache_size = -256", nullptr, nullptr,
                     nullptr);
      }
      SqliteConnection& reader = *companion.Connection;
      Session& session = reader.session_;
      session.User = ahead.User;
      session.NlsDateFormat = ahead.NlsDateFormat;
      session.Numeric = ahead.Numeric;
      session.Roles = ahead.Roles;
      session.Values = ahead.Values;
      reader.rules_ = ahead.Rules;
      reader.BeginSnapshot();
      try {
        result = reader.Run(reader.Prepare(ahead.Sql), ahead.Params);
      } catch (...) {
        result.reset();
      }
      reader.EndSnapshot();
    } catch (...) {
      // What failed here fails again, or not, where the owner runs it.
      result.reset();
      if (!companion.Connection) companion.Broken = true;
    }
  }
  {
    const std::lock_guard lock(ahead.Mutex);
    ahead.Result = std::move(result);
    ahead.Now = Ahead::State::Done;
  }
  ahead.Changed.notify_all();
}

std::optional<ResultSet> SqliteConnection::TakeAhead(const std::string& key) {
  const auto found =
      std::find_if(aheads_.begin(), aheads_.end(), [&](const auto& a) { return a->Key == key; });
  if (found == aheads_.end()) return std::nullopt;
  const std::shared_ptr<Ahead> ahead = *found;
  aheads_.erase(found);
  std::unique_lock lock(ahead->Mutex);
  if (ahead->Now == Ahead::State::Queued) {
    // Not started: running it here costs no more than waiting for it.
    ahead->Now = Ahead::State::Dropped;
    return std::nullopt;
  }
  ahead->Changed.wait(lock, [&] { return ahead->Now == Ahead::State::Done; });
  if (!ahead->Result || !inSnapshot_ || ahead->Snapshot != snapshots_ ||
      ahead->Stored != StoredState() || ahead->User != session_.User ||
      ahead->Roles != session_.Roles || ahead->Values != session_.Values ||
      ahead->NlsDateFormat != session_.NlsDateFormat ||
      ahead->Numeric.Decimal != session_.Numeric.Decimal ||
      ahead->Numeric.Group != session_.Numeric.Group) {
    return std::nullopt;
  }
  ++aheadHits_;
  return std::move(ahead->Result);
}

void SqliteConnection::DropAheads() {
  for (const std::shared_ptr<Ahead>& ahead : aheads_) {
    const std::lock_guard lock(ahead->Mutex);
    if (ahead->Now == Ahead::State::Queued) ahead->Now = Ahead::State::Dropped;
  }
  aheads_.clear();
}

void SqliteConnection::ReleaseCompanion() {
  if (!companion_) return;
  // Closed on the worker, where it was used, once its reads are done (the
  // worker's memory goes back with it); here if the worker is gone.
  const std::shared_ptr<Worker> worker = registry_->ReadAheadWorker;
  if (worker) {
    worker->Post([companion = std::move(companion_)]() mutable { companion.reset(); });
  }
  companion_.reset();
}

}  // namespace r10::db::sqlite
