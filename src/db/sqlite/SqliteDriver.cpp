/*
 * Runs Oracle-style statements on SQLite. The driver fills one registry of functions, procedures
 * and checks, and every connection it opens shares it. A connection translates and compiles a text
 * once in Prepare, caches it, binds values by name and goes on by the statement's kind: Run reads
 * rows, StepWrite writes and RunBlock calls procedures. Writes to the session's own tables gather
 * in one open transaction, which FinishScratchWrites commits before a stored table is written, a
 * block runs or a snapshot begins. Functions must be registered before Connect, because the
 * constructor hands SQLite those it finds then.
 */
#include "db/sqlite/SqliteDriver.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <sqlite3.h>
#include <utility>
#include <variant>

#include "db/RowSet.h"
#include "db/RunAnswers.h"
#include "db/sqlite/DatabaseFile.h"
#include "db/sqlite/OracleFunctions.h"
#include "db/sqlite/Prepared.h"
#include "platform/Error.h"
#include "platform/Text.h"

namespace r10::db::sqlite {

// What SQLite passes back to CallRegistered as user data. Both pointers are borrowed: the session
// is a member of the connection, and the function sits in the registry's map, whose entries do not
// move when others are added.
struct FunctionBinding {
  Session* OwnerSession = nullptr;
  const SqliteDriver::Registry::Function* Function = nullptr;
};

namespace {

// Enough for the statements of any screen; a flood of distinct texts (typed
// searches) starts the cache afresh instead of growing without end.
constexpr std::size_t kMaxCachedStatements = 256;

platform::TDateTime LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
#ifdef _WIN32
  parts = *std::localtime(&now);
#else
  localtime_r(&now, &parts);
#endif
  // The C fields count years from 1900 and months from 0. A leap second may come as 60, which is
  // lowered to 59.
  return platform::EncodeDateTime({parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                                   parts.tm_hour, parts.tm_min, std::min(parts.tm_sec, 59)});
}

// Turns a registered name into one SQLite accepts unquoted: PKG.F becomes r10f_PKG__F, and a
// character outside letters, digits and underscore becomes its hex code, so F$ gives r10f_F_24.
std::string SqlFunctionName(const std::string& canonical) {
  std::string name = "r10f_";
  for (unsigned char c : canonical) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') {
      name += static_cast<char>(c);
    } else if (c == '.') {
      name += "__";
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02X", c);
      name += std::string("_") + hex;
    }
  }
  return name;
}

// The bridge from SQLite's C call to a registered body. An exception must not unwind through
// SQLite's own frames, so it is caught here and becomes the error of the running statement.
void CallRegistered(sqlite3_context* context, int argc, sqlite3_value** argv) {
  const auto* binding = static_cast<const FunctionBinding*>(sqlite3_user_data(context));
  try {
    std::vector<Variant> args;
    args.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i)
      args.push_back(VariantFromValue(argv[i]));
    ResultFromVariant(context, binding->Function->Body(*binding->OwnerSession, args));
  } catch (const std::exception& e) {
    sqlite3_result_error(context, e.what(), -1);
  }
}

// SQLite's words for a missing object, in Oracle's.
std::string OracleMessage(const std::string& message) {
  // Gives what follows the prefix, or an empty string when the message starts otherwise, so each
  // test below both recognises a message and extracts the name: "no such table: T1" ends as
  // ORA-00942 with (T1).
  auto rest = [&](const char* prefix) {
    return message.rfind(prefix, 0) == 0 ? message.substr(std::string(prefix).size())
                                         : std::string();
  };
  if (const std::string table = rest("no such table: "); !table.empty()) {
    return "ORA-00942: table or view does not exist (" + table + ")";
  }
  if (const std::string column = rest("no such column: "); !column.empty()) {
    return "ORA-00904: " + column + ": invalid identifier";
  }
  if (const std::string function = rest("no such function: "); !function.empty()) {
    return "ORA-00904: " + function + ": invalid identifier";
  }
  return message;
}

[[noreturn]] void Raise(sqlite3* db) {
  // A report writes only the session's tables and its sorts, which live in
  // the system's temporary folder: "database or disk is full" names the
  // wrong file.
  if ((sqlite3_extended_errcode(db) & 0xff) == SQLITE_FULL) {
    throw Error(
        "Não há espaço livre em disco para o trabalho da consulta: a pasta temporária do sistema "
        "(TMPDIR, TEMP), ou o disco do banco de dados, está cheia (" +
        std::string(sqlite3_errmsg(db)) + ").");
  }
  throw Error(OracleMessage(sqlite3_errmsg(db)));
}

// Binds by the value's type, with the index counted from 1 as SQLite does. Empty values become
// NULL, fractional numbers and dates go as doubles, and what is left goes as a 64-bit integer.
void BindValue(sqlite3_stmt* statement, int index, const Variant& value) {
  if (value.IsEmptyOrNull()) {
    sqlite3_bind_null(statement, index);
  } else if (value.IsBlob()) {
    const Bytes& bytes = value.AsBytes();
    sqlite3_bind_blob(statement, index, bytes.data(), static_cast<int>(bytes.size()),
                      SQLITE_TRANSIENT);
  } else if (value.IsText()) {
    // Oracle keeps no empty strings. A text the value holds outlives the run
    // (every run resets and clears its bindings): SQLite reads it in place.
    const auto* held = std::get_if<std::string>(&value.Raw());
    const std::string made = held ? std::string() : value.AsString();
    const std::string& text = held ? *held : made;
    if (text.empty()) {
      sqlite3_bind_null(statement, index);
    } else {
      // A text made by AsString lives only until this function returns, so SQLite must take its
      // own copy of it.
      sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                        held ? SQLITE_STATIC : SQLITE_TRANSIENT);
    }
  } else if (value.VarType() == varDouble || value.VarType() == varSingle ||
             value.VarType() == varCurrency || value.VarType() == varDate) {
    sqlite3_bind_double(statement, index, value.AsFloat());
  } else {
    sqlite3_bind_int64(statement, index, value.AsInt64());
  }
}

// Gives parameter number i the value named names[i - 1]. A name without a value is an error, while
// values the statement does not name are ignored.
void BindStatement(sqlite3_stmt* statement, const std::vector<std::string>& names,
                   const ParamValues& params) {
  const int count = sqlite3_bind_parameter_count(statement);
  for (int i = 1; i <= count && i <= static_cast<int>(names.size()); ++i) {
    const auto index = static_cast<std::size_t>(i - 1);
    // The parameter's own position serves as the hint, so values given in the statement's order
    // are found without a search.
    const ParamValue* found = FindParamValue(params, names[index], index);
    if (!found) throw Error("ORA-01008: not all variables bound (" + names[index] + ")");
    BindValue(statement, i, found->Value);
  }
}

Variant ColumnValue(sqlite3_stmt* statement, int i) {
  switch (sqlite3_column_type(statement, i)) {
    case SQLITE_INTEGER:
      return Variant::Int64(sqlite3_column_int64(statement, i));
    case SQLITE_FLOAT:
      return Variant::Double(sqlite3_column_double(statement, i));
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
      // The byte count is asked for after the text, since fetching the text may convert the value
      // and change its length. Taking the count also keeps any zero bytes inside the text.
      return Variant::String(
          std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, i))));
    }
    case SQLITE_BLOB: {
      const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, i));
      return Variant::ByteArray(Bytes(data, data + sqlite3_column_bytes(statement, i)));
    }
    default:
      return Variant::Null();
  }
}

// The same into `out`, whose text keeps its room: a result's row is read
// into the values of the row before.
void ReadColumnValue(sqlite3_stmt* statement, int i, Variant& out) {
  // Only text gains from reusing the old value's room; the other types are simply replaced.
  if (sqlite3_column_type(statement, i) != SQLITE_TEXT) {
    out = ColumnValue(statement, i);
    return;
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
  out.AssignText(varString, {text, static_cast<std::size_t>(sqlite3_column_bytes(statement, i))});
}

// The numbers inside a declared type: NUMBER(10,2) -> 10, 2.
void DeclaredPrecision(const std::string& type, int& precision, int& scale, bool& hasPrecision) {
  precision = 0;
  scale = 0;
  hasPrecision = false;
  const auto open = type.find('(');
  if (open == std::string::npos) return;
  int values[2] = {0, 0};
  int count = 0;
  bool digits = false;
  for (std::size_t i = open + 1; i < type.size() && count < 2; ++i) {
    const char c = type[i];
    if (c >= '0' && c <= '9') {
      // Capped so that a long run of digits cannot overflow: from 100000 the next step is at most
      // 1000009, well inside an int, and is cut back to 100000.
      values[count] = std::min(values[count] * 10 + (c - '0'), 100000);
      digits = true;
    } else if (c == ',' || c == ')') {
      // A number counts only when digits came before the comma or parenthesis, so other characters
      // are passed over. NUMBER(10,2) gives 10 at the comma and 2 at the parenthesis; VARCHAR2(20
      // CHAR) gives 20 alone.
      if (digits) ++count;
      digits = false;
      if (c == ')') break;
    }
  }
  hasPrecision = count > 0;
  precision = values[0];
  scale = count > 1 ? values[1] : 0;
}

// Fills in the column's type, and its size or precision where the declaration gives one. A type
// left Unknown tells Run to look to the translation, and then to the values.
void DescribeDeclared(const std::string& declared, ColumnDesc& column) {
  const std::string type = platform::UpperCase(declared);
  int precision = 0;
  int scale = 0;
  bool hasPrecision = false;
  DeclaredPrecision(type, precision, scale, hasPrecision);
  switch (KindOfDeclType(type)) {
    case ValueKind::Date:
      column.Type = type.find("TIMESTAMP") != std::string::npos ? DataType::DateTimeStamp
                                                                : DataType::DateTime;
      return;
    case ValueKind::Text:
      column.Type =
          type.find("NCHAR") != std::string::npos || type.find("NVARCHAR") != std::string::npos
              ? DataType::WideString
              : DataType::AnsiString;
      // A size of 0 means none was declared; Run then puts in the length of the longest text it
      // read.
      column.Size = hasPrecision ? precision : 0;
      return;
    case ValueKind::Blob:
      column.Type = DataType::Blob;
      return;
    case ValueKind::Number:
      if (type.find("FLOAT") != std::string::npos || type.find("DOUB") != std::string::npos ||
          type.find("REAL") != std::string::npos) {
        column.Type = DataType::Double;
        return;
      }
      // Oracle's INTEGER is a NUMBER of 38 digits, so that precision is reported for every type
      // beginning with INT.
      if (type.rfind("INT", 0) == 0) {
        column.Type = DataType::FmtBCD;
        column.Precision = 38;
        return;
      }
      // Decimals beyond 18 digits need the large decimal type.
      column.Precision = hasPrecision ? precision : 0;
      column.Scale = scale;
      // NUMBER(10,2) is BCD with precision 10 and scale 2, NUMBER(20) is FmtBCD, and a bare NUMBER
      // is FmtBCD too, with precision 0.
      column.Type = hasPrecision && precision <= 18 ? DataType::BCD : DataType::FmtBCD;
      return;
    case ValueKind::Unknown:
      break;
  }
  column.Type = DataType::Unknown;
}

}  // namespace

// ---- driver ----

SqliteDriver::SqliteDriver() : registry_(std::make_shared<Registry>()) {
  registry_->Now = LocalNow;
}

// Stored under the upper-case name, so registering a name again replaces the earlier function. A
// connection already open has given SQLite its list and does not gain a new name.
void SqliteDriver::RegisterFunction(const std::string& name, ValueKind result,
                                    ScalarFunction function, FunctionReads reads) {
  const std::string canonical = platform::UpperCase(name);
  registry_->Functions[canonical] = {
      {SqlFunctionName(canonical), result, reads == FunctionReads::Anything}, std::move(function)};
}

// Unlike functions, procedures are looked up at each call, so one added later also reaches
// connections already open.
void SqliteDriver::RegisterProcedure(const std::string& name, Procedure procedure) {
  registry_->Procedures[platform::UpperCase(name)] = std::move(procedure);
}

void SqliteDriver::SetLoginCheck(LoginCheck check) {
  registry_->Login = std::move(check);
}
void SqliteDriver::SetRoleCheck(RoleCheck check) {
  registry_->Role = std::move(check);
}
void SqliteDriver::SetConnectionHook(ConnectionHook hook) {
  registry_->Hook = std::move(hook);
}
void SqliteDriver::SetClock(Clock clock) {
  registry_->Now = std::move(clock);
}
void SqliteDriver::SetBusyTimeout(std::chrono::milliseconds timeout) {
  // Read only when a connection opens; those already open keep the timeout they started with.
  registry_->BusyTimeout = timeout;
}
void SqliteDriver::SetWorker(std::shared_ptr<Worker> worker) {
  registry_->ReadAheadWorker = std::move(worker);
}

// The connection is opened first because the login check works on it. A check that throws destroys
// the connection on the way out, and the hook runs only after the login has passed.
std::unique_ptr<DriverConnection> SqliteDriver::Connect(const ConnectSettings& settings) {
  auto connection = std::make_unique<SqliteConnection>(registry_, settings);
  if (registry_->Login) registry_->Login(*connection, settings.UserName, settings.Password);
  if (registry_->Hook) registry_->Hook(*connection);
  return connection;
}

const ParamValue* FindParamValueAnywhere(const ParamValues& params, std::string_view name,
                                         std::size_t hint) {
  const auto same = [&](const ParamValue& p) { return platform::SameText(p.Name, name); };
  // The inline lookup compared this entry exactly; here it is tried again with case ignored before
  // the search from the start.
  if (hint < params.size() && same(params[hint])) return &params[hint];
  const auto found = std::find_if(params.begin(), params.end(), same);
  return found == params.end() ? nullptr : &*found;
}

// ---- connection ----

SqliteConnection::SqliteConnection(std::shared_ptr<SqliteDriver::Registry> registry,
                                   const ConnectSettings& settings, bool fileChecked)
    : registry_(std::move(registry)) {
  // No database name at all means a private database in memory, the one case in which SQLite may
  // create one.
  const std::string file = settings.Database.empty() ? ":memory:" : settings.Database;
  // A database file that does not exist is an unknown identifier, never a
  // new empty database. A connection is used by one thread at a time, so
  // SQLite's own locking of the handle is only cost.
  const int create = file == ":memory:" ? SQLITE_OPEN_CREATE : 0;
  CheckDatabaseName(file);
  const int rc = sqlite3_open_v2(
      file.c_str(), &db_, SQLITE_OPEN_READWRITE | create | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
      nullptr);
  if (rc != SQLITE_OK) {
    // SQLite can hand back a handle even when opening fails, and it still has to be closed. The
    // destructor does not run for a constructor that throws, so each failure below closes the
    // handle itself.
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw Error("ORA-12154: TNS:could not resolve the connect identifier (" +
                platform::ServerNameForMessages(file) + ")");
  }
  // Before anything reads the file: a writer's lock is waited for.
  sqlite3_busy_timeout(db_, static_cast<int>(registry_->BusyTimeout.count()));
  try {
    // Left out for the read-ahead companion, which passes true: its owner opened the same file and
    // went through this check already.
    if (!fileChecked) CheckDatabaseFile(db_);
  } catch (...) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw;
  }
  // A double-quoted name that matches nothing must stay an error, never
  // become a string.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  // SQLite keeps this address for the hook, so the connection must stay at one place in memory for
  // as long as the handle is open.
  sqlite3_preupdate_hook(db_, &SqliteConnection::RowChanging, this);
  database_ = settings.Database;
  user_ = settings.UserName;
  session_.User = platform::UpperCase(settings.UserName);
  // The driver's clock as it is at each statement (tests change it).
  session_.Clock = [registry = registry_.get()] { return registry->Now(); };
  session_.Database = db_;
  // One number follows commits by other connections and the other follows this one's own writes,
  // so a change in either makes the pair differ from the one a routine kept.
  session_.StoredDataVersion = [this] { return std::pair{OthersCommits(), dataChanges_}; };
  RegisterOracleFunctions(db_, &session_);
  for (const auto& [name, function] : registry_->Functions) {
    auto binding = std::make_unique<FunctionBinding>();
    binding->OwnerSession = &session_;
    binding->Function = &function;
    // The -1 accepts any number of arguments. No destructor is given to SQLite: bindings_ owns the
    // binding and must keep it while the handle can still call the function.
    sqlite3_create_function_v2(db_, function.Info.SqlName.c_str(), -1, SQLITE_UTF8, binding.get(),
                               CallRegistered, nullptr, nullptr, nullptr);
    bindings_.push_back(std::move(binding));
  }
  char* error = nullptr;
  if (sqlite3_exec(db_,
                   // Sorts and session tables (DUAL, the server's scratch
                   // lists) go to a temporary file past the page cache, and
                   // a sort spills past the page cache's size: a sort of a
                   // large day's rows never sits in memory whole. The
                   // stored tables' pages are read again from the system's
                   // file cache past 512 KiB: the same time for a demo day
                   // or a day ten times larger, and 0.6 MiB less at the
                   // peak.
                   "PRAGMA temp_store = FILE; PRAGMA cache_size = -512;"
                   "CREATE TEMP TABLE \"DUAL\" (\"DUMMY\" VARCHAR2(1));"
                   "INSERT INTO temp.\"DUAL\" VALUES ('X');",
                   nullptr, nullptr, &error) != SQLITE_OK) {
    // Copied before the next line frees SQLite's buffer.
    const std::string message = error ? error : "DUAL";
    sqlite3_free(error);
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw Error(message);
  }
}

void SqliteConnection::BeginSnapshot() {
  // Batched writes of the session's tables are committed first: their
  // transaction would otherwise become the snapshot and end at the next
  // statement.
  FinishScratchWrites();
  // The open transaction is left as it is and no snapshot is marked, so inSnapshot_ does not
  // change.
  if (!sqlite3_get_autocommit(db_)) return;  // one is open already
  // The read takes the snapshot now, not at the first statement.
  ++snapshots_;
  // A plain BEGIN takes no lock on the file; the first read does, which is why a count follows in
  // the same call.
  if (sqlite3_exec(db_, "BEGIN; SELECT count(*) FROM main.sqlite_schema;", nullptr, nullptr,
                   nullptr) != SQLITE_OK) {
    // Saved before the rollback, which would replace the handle's error message.
    const std::string message = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw Error(OracleMessage(message));
  }
  inSnapshot_ = true;
}

// Counting the snapshot on makes a result read ahead in it fail the comparison in TakeAhead. Reads
// still queued are dropped, so the worker skips them, and the companion is given up before the
// transaction ends.
void SqliteConnection::EndSnapshot() {
  inSnapshot_ = false;
  ++snapshots_;
  DropAheads();
  ReleaseCompanion();
  // Nothing to commit: no transaction was open, or SQLite has already ended it.
  if (sqlite3_get_autocommit(db_)) return;
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    const std::string message = sqlite3_errmsg(db_);
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw Error(OracleMessage(message));
  }
}

// The database and the side files SQLite may put next to it, listed whether or not they exist at
// the moment. A database in memory has no file name and gives an empty list.
std::vector<std::string> SqliteConnection::Files() const {
  const char* name = sqlite3_db_filename(db_, "main");
  if (name == nullptr || *name == '\0') return {};
  const std::string file = name;
  return {file, file + "-journal", file + "-wal", file + "-shm"};
}

SqliteConnection::~SqliteConnection() {
  DropAheads();
  // The cached statements are finalized before the handle is closed; with statements left,
  // sqlite3_close_v2 would keep the handle alive until the last of them went.
  cache_.clear();
  sqlite3_finalize(dataVersion_);
  sqlite3_close_v2(db_);
}

// Drops whatever depends on the schema: compiled statements and the columns and indexes read from
// the catalogue. lastPrepared_ points into the cache, so it goes too, and a Prepared reference
// held by a caller is no longer valid.
void SqliteConnection::ForgetStatements() {
  lastPrepared_ = nullptr;
  cache_.clear();
  tables_.clear();
  indexes_.clear();
}

// Runs SQLite's own SQL untranslated. It may alter tables or open a transaction, so pending
// session writes are committed first (a BEGIN inside their transaction would fail) and everything
// cached is forgotten.
void SqliteConnection::ExecuteNative(const std::string& sql) {
  FinishScratchWrites();
  ForgetStatements();
  ++sessionChanges_;
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : sqlite3_errmsg(db_);
    sqlite3_free(error);
    throw Error(message);
  }
}

// Answers from the cache after the first call. A table that is not found is remembered too, as an
// empty list, and gives false until ForgetStatements clears it.
bool SqliteConnection::TableColumns(const std::string& table, std::vector<CatalogColumn>& columns) {
  auto found = tables_.find(table);
  if (found == tables_.end()) {
    std::vector<CatalogColumn> read;
    sqlite3_stmt* statement = nullptr;
    const std::string sql = "PRAGMA table_info(" + SqliteTableName(table) + ")";
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
      while (sqlite3_step(statement) == SQLITE_ROW) {
        // In the rows of table_info, column 1 is the name and column 2 the declared type.
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
        read.push_back({name ? name : "", type ? type : ""});
      }
    }
    sqlite3_finalize(statement);
    found = tables_.emplace(table, std::move(read)).first;
  }
  columns = found->second;
  return !columns.empty();
}

// One list of column names per index, in the index's own order, cached like the columns. The names
// come in two steps: index_list gives the indexes, then index_info the columns of each.
std::vector<std::vector<std::string>> SqliteConnection::TableIndexes(const std::string& table) {
  auto found = indexes_.find(table);
  if (found == indexes_.end()) {
    std::vector<std::vector<std::string>> read;
    const auto names = [&](const std::string& sql, int column) {
      std::vector<std::string> values;
      sqlite3_stmt* statement = nullptr;
      if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
          // A part of an index that is an expression has no column name; an empty string keeps its
          // place, so the parts after it do not shift.
          values.emplace_back(text ? text : "");
        }
      }
      sqlite3_finalize(statement);
      return values;
    };
    const std::string name = SqliteTableName(table);
    for (const std::string& index : names("PRAGMA index_list(" + name + ")", 1)) {
      std::string quoted = "\"";
      for (const char c : index)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
      read.push_back(names("PRAGMA index_info(" + quoted + "\")", 2));
    }
    found = indexes_.emplace(table, std::move(read)).first;
  }
  return found->second;
}

// The name must come in upper case, as the registry's keys are and the lookup is exact. The
// pointer leads into the registry, so the caller does not own it.
const FunctionInfo* SqliteConnection::FindFunction(const std::string& name) {
  const auto found = registry_->Functions.find(name);
  return found == registry_->Functions.end() ? nullptr : &found->second.Info;
}

// Translates and compiles a text on its first use and finds it in the cache afterwards. The
// reference holds only until the cache is cleared, by ForgetStatements or by a new text arriving
// when 256 are kept, so do not carry it across another Prepare.
SqliteConnection::Prepared& SqliteConnection::Prepare(std::string_view sql) {
  // A statement run once per row is the one run last: its text is compared,
  // not hashed again.
  if (lastPrepared_ && sql == lastPrepared_->first) return *lastPrepared_->second;
  if (const auto found = cache_.find(sql); found != cache_.end()) {
    lastPrepared_ = &*found;
    return *found->second;
  }
  // Cleared before the cache may be, and before the steps below that can throw, so it never points
  // at an entry that is gone.
  lastPrepared_ = nullptr;
  if (cache_.size() >= kMaxCachedStatements) cache_.clear();
  // Built outside the cache and added only when complete: a failed translation or compilation
  // leaves no entry, and the statements compiled so far are finalized with it.
  auto prepared = std::make_unique<Prepared>();
  prepared->Tr = Translate(sql, *this);
  auto compile = [&](const std::string& text) {
    sqlite3_stmt* statement = nullptr;
    // Emptied first, so that a refusal found after a failure belongs to this compilation and not
    // to an earlier one.
    session_.Refusal.clear();
    if (sqlite3_prepare_v3(db_, text.c_str(), static_cast<int>(text.size()),
                           SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
      sqlite3_finalize(statement);
      if (sqlite3_errcode(db_) == SQLITE_AUTH && !session_.Refusal.empty()) {
        throw Error(std::exchange(session_.Refusal, {}));
      }
      Raise(db_);
    }
    return statement;
  };
  if (!prepared->Tr.Sql.empty()) prepared->Statement = compile(prepared->Tr.Sql);
  if (!prepared->Tr.Target.empty())
    prepared->WritesSessionTable = IsSessionTable(prepared->Tr.Target);
  prepared->ReadsTheClock = ChangesByItself(sql);
  prepared->Id = ++preparedCount_;
  for (const TranslatedCall& call : prepared->Tr.Calls) {
    // The null goes in before compiling, so CallArgs keeps one entry per call at the same index as
    // Calls, also for calls without arguments.
    prepared->CallArgs.push_back(nullptr);
    if (!call.ArgsSql.empty()) prepared->CallArgs.back() = compile(call.ArgsSql);
  }
  lastPrepared_ = &*cache_.emplace(std::string(sql), std::move(prepared)).first;
  return *lastPrepared_->second;
}

std::string SqliteConnection::TranslatedText(std::string_view sql) {
  return Prepare(sql).Tr.Sql;
}

void SqliteConnection::FinishScratchWrites() {
  if (!scratchPending_) return;
  // The mark goes before the commit, so a commit that fails is reported once and not tried again
  // by each later statement.
  scratchPending_ = false;
  if (!sqlite3_get_autocommit(db_)) ExecuteTransactionVerb("COMMIT");
}

void SqliteConnection::ExecuteTransactionVerb(const char* verb) {
  char* error = nullptr;
  if (sqlite3_exec(db_, verb, nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : sqlite3_errmsg(db_);
    sqlite3_free(error);
    throw Error(OracleMessage(message));
  }
}

// Session tables are the temporary ones, so only SQLite's temp schema is searched. The name is
// compared exactly, and a lookup that cannot be prepared counts as no.
bool SqliteConnection::IsSessionTable(const std::string& canonicalTable) {
  sqlite3_stmt* statement = nullptr;
  bool found = false;
  if (sqlite3_prepare_v2(db_, "SELECT 1 FROM temp.sqlite_master WHERE type = 'table' AND name = ?",
                         -1, &statement, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(statement, 1, canonicalTable.data(), static_cast<int>(canonicalTable.size()),
                      SQLITE_TRANSIENT);
    found = sqlite3_step(statement) == SQLITE_ROW;
  }
  sqlite3_finalize(statement);
  return found;
}

// Called after a write in the shared transaction, whether it succeeded or failed: either leaves
// the transaction marked as pending or commits it at once.
void SqliteConnection::SettleSessionWrite() {
  if (sqlite3_get_autocommit(db_)) {
    // SQLite ended the transaction itself (a failure that undoes it all).
    scratchPending_ = false;
    return;
  }
  // A write that read stored tables to find its rows holds them until the
  // commit: never keep that open.
  scratchPending_ = true;
  if (sqlite3_txn_state(db_, "main") != SQLITE_TXN_NONE) FinishScratchWrites();
}

namespace {

// The type of a column known only by its kind. Unknown ends as text, which is what a column
// holding nothing but nulls becomes.
DataType TypeOfKind(ValueKind kind) {
  switch (kind) {
    case ValueKind::Number:
      return DataType::FmtBCD;
    case ValueKind::Date:
      return DataType::DateTime;
    case ValueKind::Blob:
      return DataType::Blob;
    default:
      return DataType::AnsiString;
  }
}

// No value is reported as a date, since SQLite delivers only integers, floats, texts, blobs and
// nulls. A null gives Unknown, which leaves the question to the next row.
ValueKind KindOfValue(const Variant& v) {
  if (v.IsNumeric()) return ValueKind::Number;
  if (v.IsText()) return ValueKind::Text;
  if (v.IsBlob()) return ValueKind::Blob;
  return ValueKind::Unknown;
}

// A value in its column's kind; `longest` follows the texts' lengths.
void ToColumnKind(Variant& v, DataType type, const NumericCharacters& numeric, int& longest) {
  if (v.IsNull()) return;
  switch (type) {
    case DataType::DateTime:
    case DataType::DateTimeStamp:
      // Dates are stored as numbers; a text found in a date column is left as it is.
      if (v.IsNumeric()) v = Variant::Date(v.AsFloat());
      break;
    case DataType::AnsiString:
    case DataType::WideString:
      // A number in a text column is written with the session's decimal and group characters, and
      // then counts towards the longest length.
      if (v.IsNumeric()) v = Variant::String(NumberText(v.AsFloat(), numeric));
      if (const auto* text = std::get_if<std::string>(&v.Raw()))
        longest = std::max(longest, static_cast<int>(CharLength(*text)));
      break;
    case DataType::Blob:
      break;
    default:
      // Integers become doubles too, so a numeric column has one kind in every row; a text in it
      // is not converted.
      if (v.IsNumeric()) v = Variant::Double(v.AsFloat());
      break;
  }
}

}  // namespace

// Reads up to maxRows rows, or all of them when it is 0. The columns are described before the
// first step, each row is converted as it arrives, and columns without a known type are settled in
// a second pass.
ResultSet SqliteConnection::Run(Prepared& prepared, const ParamValues& params,
                                std::size_t maxRows) {
  sqlite3_stmt* statement = prepared.Statement;
  // Declared before the binding, so the statement is reset and its bindings cleared even when a
  // value is missing or a step fails.
  StatementRun run(statement);
  BindStatement(statement, prepared.Tr.ParamNames, params);
  // Forgets the SYSDATE of the run before, so that the clock is read afresh if this run asks for
  // it.
  session_.StartStatement();

  // A column's kind comes from its declaration or the translation; an
  // expression the translation could not type takes the kind of its first
  // value that has one, and its values are put in that kind once all are in.
  const int count = sqlite3_column_count(statement);
  const auto width = static_cast<std::size_t>(count);
  const auto& names = prepared.Tr.Columns;
  // The translation's columns are used only when their number matches SQLite's; otherwise they
  // could not be paired by position.
  const bool named = names.size() == width;
  std::vector<ColumnDesc> columns(width);
  std::vector<ValueKind> seen(width, ValueKind::Unknown);
  std::vector<bool> typed(width, true);
  std::vector<int> longest(width, 1);
  for (std::size_t i = 0; i < width; ++i) {
    const int c = static_cast<int>(i);
    columns[i].Name = named ? names[i].Name : sqlite3_column_name(statement, c);
    // SQLite gives a declared type only for a result that is a table's column; an expression gives
    // null here and falls to the translation's kind.
    if (const char* declared = sqlite3_column_decltype(statement, c))
      DescribeDeclared(declared, columns[i]);
    if (columns[i].Type != DataType::Unknown) continue;
    const ValueKind kind = named ? names[i].Kind : ValueKind::Unknown;
    if (kind != ValueKind::Unknown) {
      columns[i].Type = TypeOfKind(kind);
    } else {
      typed[i] = false;
    }
  }

  // A typed column's values in the kind of the caller's field (the caller
  // then converts no row).
  std::vector<FieldType> fields(width, FieldType::Unknown);
  for (std::size_t i = 0; i < width; ++i) {
    if (typed[i]) {
      // The map rules decide which field type the caller will see. An untyped column keeps Unknown
      // here, as its type is not settled until the rows are in.
      fields[i] = FieldTypeOf(
          ApplyMapRules(rules_, columns[i].Type, columns[i].Precision, columns[i].Scale));
    }
  }

  ResultSet result;
  // One row buffer serves the whole result: Append takes its values, and the texts keep their room
  // for the next row.
  std::vector<Variant> row(width);
  while (maxRows == 0 || result.Rows.size() < maxRows) {
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) Raise(db_);
    for (std::size_t i = 0; i < width; ++i) {
      ReadColumnValue(statement, static_cast<int>(i), row[i]);
      if (typed[i]) {
        ToColumnKind(row[i], columns[i].Type, session_.Numeric, longest[i]);
        if (!KeepsItsKind(row[i].VarType(), fields[i])) row[i] = ConvertForField(row[i], fields[i]);
      } else if (seen[i] == ValueKind::Unknown) {
        // The first value that is not null decides: for NULL, 5, 7 the second row makes the column
        // a Number, and the second pass turns the values into null, 5.0 and 7.0.
        seen[i] = KindOfValue(row[i]);
      }
    }
    result.Rows.Append(row);
  }

  // Packed rows are not changed in place: each is unpacked, converted and appended to a new set. A
  // result whose columns were all typed skips this copy.
  if (std::find(typed.begin(), typed.end(), false) != typed.end()) {
    for (std::size_t i = 0; i < width; ++i)
      if (!typed[i]) columns[i].Type = TypeOfKind(seen[i]);
    PackedRows converted;
    for (std::size_t r = 0; r < result.Rows.size(); ++r) {
      std::vector<Variant> values = result.Rows.Row(r);
      for (std::size_t i = 0; i < width && i < values.size(); ++i)
        if (!typed[i]) ToColumnKind(values[i], columns[i].Type, session_.Numeric, longest[i]);
      converted.Append(values);
    }
    result.Rows = std::move(converted);
  }
  result.Rows.Shrink();
  for (std::size_t i = 0; i < width; ++i) {
    ColumnDesc& column = columns[i];
    if ((column.Type == DataType::AnsiString || column.Type == DataType::WideString) &&
        column.Size == 0) {
      // For texts AB and ABCDE the size is 5. The count starts at 1, so a column of nulls never
      // gets size 0.
      column.Size = longest[i];
    }
  }
  result.Columns = std::move(columns);
  return result;
}

void SqliteConnection::SetMapRules(const MapRules& rules) {
  rules_ = rules;
  // Run puts values in the kinds these rules ask for, so rows read before and after a change may
  // differ; the counter marks the change.
  ++rulesChanges_;
}

// Runs the calls of a block in order. Each call's arguments are worked out just before it, so they
// see what the calls before it changed, and a call that throws stops the rest.
void SqliteConnection::RunBlock(Prepared& prepared, const ParamValues& params) {
  // Procedures work on the session's handle directly and may change the
  // session's state (the rows they write are counted as they change).
  FinishScratchWrites();
  ++sessionChanges_;
  for (std::size_t c = 0; c < prepared.Tr.Calls.size(); ++c) {
    const TranslatedCall& call = prepared.Tr.Calls[c];
    const auto procedure = registry_->Procedures.find(call.Procedure);
    if (procedure == registry_->Procedures.end()) {
      throw Error("ORA-06550: PLS-00201: identifier '" + call.Procedure + "' must be declared");
    }
    std::vector<Variant> args;
    // A null statement means a call without arguments, and the procedure gets an empty list.
    if (sqlite3_stmt* statement = prepared.CallArgs[c]) {
      StatementRun run(statement);
      BindStatement(statement, prepared.Tr.ParamNames, params);
      session_.StartStatement();
      const int rc = sqlite3_step(statement);
      if (rc != SQLITE_ROW) Raise(db_);
      for (std::size_t i = 0; i < call.ArgCount; ++i) {
        args.push_back(ColumnValue(statement, static_cast<int>(i)));
      }
    }
    // The argument statement has been reset by now, as its guard ended with the block above, so
    // the procedure runs with no read of this call still open.
    procedure->second(session_, args);
  }
}

std::int64_t SqliteConnection::Execute(std::string_view sql, const ParamValues& params) {
  // Prepared here only to learn the kind; the second Prepare, in ExecuteUncounted, finds the same
  // text in lastPrepared_. A text that cannot be prepared is not counted.
  const StatementKind kind = Prepare(sql).Tr.Kind;
  ++(kind == StatementKind::Commit || kind == StatementKind::Rollback ? trips_.Commits
                                                                      : trips_.Executions);
  return ExecuteUncounted(sql, params);
}

// However many rows it has, a batch counts as one execution and one commit. From 5 executions and
// 2 commits, a batch of 100 rows ends at 6 and 3; a failed one ends at 6 and 2.
BatchResult SqliteConnection::ExecuteBatch(std::string_view sql, const ParamRows& rows) {
  const RoundTrips before = trips_;
  BatchResult result;
  try {
    result = DriverConnection::ExecuteBatch(sql, rows);
  } catch (...) {
    trips_ = before;
    ++trips_.Executions;
    throw;
  }
  trips_ = before;
  ++trips_.Executions;
  ++trips_.Commits;
  return result;
}

std::int64_t SqliteConnection::ExecuteUncounted(std::string_view sql, const ParamValues& params) {
  Prepared& prepared = Prepare(sql);
  switch (prepared.Tr.Kind) {
    case StatementKind::Block:
      RunBlock(prepared, params);
      return 0;
    case StatementKind::SetRole: {
      FinishScratchWrites();
      ++sessionChanges_;
      const std::string& role = prepared.Tr.Role;
      if (!registry_->Role) {
        // With no role check registered, every role is refused.
        throw Error("ORA-01924: role '" + role + "' not granted or does not exist");
      }
      // The check refuses by throwing, so the roles below change only after it has returned. A
      // null password means none was written, which the check can tell from an empty one.
      registry_->Role(*this, role,
                      prepared.Tr.RoleHasPassword ? &prepared.Tr.RolePassword : nullptr);
      // The new role replaces the whole set; roles enabled before are not kept.
      session_.Roles = {role};
      return 0;
    }
    case StatementKind::Commit:
    case StatementKind::Rollback:
      // Every statement counts as committed: nothing is left to undo.
      FinishScratchWrites();
      return 0;
    case StatementKind::Select:
      // The query is run to its end for the sake of its effects and errors, and its rows are
      // thrown away.
      Run(prepared, params);
      return 0;
    default:
      break;
  }
  return WriteNow(prepared, params);
}

std::int64_t SqliteConnection::WriteNow(Prepared& prepared, const ParamValues& params) {
  sqlite3_stmt* statement = prepared.Statement;
  StatementRun run(statement);
  BindStatement(statement, prepared.Tr.ParamNames, params);
  return StepWrite(statement, prepared.WritesSessionTable);
}

std::int64_t SqliteConnection::StepWrite(sqlite3_stmt* statement, bool sessionTable) {
  // Writes of the session's own tables share one open transaction: nobody
  // else can see those tables, and a commit per row is most of a row's
  // cost. Any other statement commits them first, so every statement still
  // counts as committed when it ends. A transaction the caller opened
  // (ExecuteNative) is left to the caller.
  const bool autocommit = sqlite3_get_autocommit(db_) != 0;
  // True when this write opens the shared transaction or joins one already pending. Inside a
  // transaction the caller opened, autocommit is off and nothing is pending, so it is false and no
  // commit is made here.
  const bool batched = sessionTable && (autocommit || scratchPending_);
  if (!sessionTable) {
    FinishScratchWrites();
  } else if (autocommit) {
    // Opened by the first session write only; the later ones find autocommit off and go on in the
    // same transaction.
    ExecuteTransactionVerb("BEGIN");
  }
  session_.StartStatement();
  try {
    for (;;) {
      const int rc = sqlite3_step(statement);
      if (rc == SQLITE_DONE) break;
      // Rows a write returns are stepped over; only reaching the end counts as success.
      if (rc != SQLITE_ROW) Raise(db_);
    }
  } catch (...) {
    // The failed statement alone is undone; what came before stays.
    sqlite3_reset(statement);
    // A failed write may still have changed something, so the session is counted as changed to be
    // on the careful side.
    ++sessionChanges_;
    // Needed after a failure too: the BEGIN above may have opened the transaction, and it has to
    // be marked as pending or it would never be committed.
    if (batched) SettleSessionWrite();
    throw;
  }
  // The rows changed by the write that has just finished, taken before the transaction is settled.
  const std::int64_t changed = sqlite3_changes64(db_);
  sqlite3_reset(statement);
  if (batched) SettleSessionWrite();
  return changed;
}

}  // namespace r10::db::sqlite
