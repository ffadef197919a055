/*
 * Makes a SQLite connection answer like the plant's Oracle server: it checks logins and roles,
 * limits what statements may touch, and supplies the package functions that report statements
 * call. RegisterPlantServer hands these parts to the driver as callbacks. The functions query
 * through a cache of prepared statements kept per session. The two that collect destinations and
 * anomalies start with single lookups and change to sorted in-memory copies of their tables once
 * calls are frequent. Those copies are dropped when the version of the stored data changes.
 */
#include "plantdb/Server.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <sqlite3.h>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "plantdb/PasswordHash.h"
#include "plantdb/Schema.h"
#include "platform/Error.h"
#include "platform/HostPaths.h"
#include "platform/Text.h"

namespace r10::plantdb {
namespace {

using db::Variant;
using db::sqlite::Session;
using db::sqlite::SqliteConnection;
using db::sqlite::ValueKind;

constexpr const char* kRole = "KARVO_USER";

// When something read of the stored tables was read: it serves the rest of
// that statement run, and later runs while the stored tables are unchanged
// (a report's statements all read one snapshot).
struct ReadStamp {
  bool Valid = false;
  std::uint64_t Run = 0;
  std::pair<std::uint64_t, std::uint64_t> Data;

  // Within the same run the stamp holds without asking for the version. In a later run it holds
  // only if the version pair is still equal, and it then moves to that run so that further calls
  // take the short way. Taken in run 7 and asked in run 9 with the version unchanged, it sets Run
  // to 9 and holds. A run count of 0 means there is no statement run to tie the data to, so
  // nothing is reused.
  bool Holds(Session& session) {
    if (!Valid || session.StatementRuns == 0) return false;
    if (Run == session.StatementRuns) return true;
    if (!session.StoredDataVersion || session.StoredDataVersion() != Data) return false;
    Run = session.StatementRuns;
    return true;
  }
  void Take(Session& session) {
    // Taken outside a statement run the stamp stays invalid, so the next Holds fails and the data
    // is read again.
    Valid = session.StatementRuns != 0;
    Run = session.StatementRuns;
    if (session.StoredDataVersion) Data = session.StoredDataVersion();
  }
};

// What the server keeps per session: its access context and the prepared
// statements of its packages, which run once per half carcass.
struct ServerSession {
  // A plain back pointer: the session holds this object through ServerState, so owning the session
  // here would make a cycle.
  Session* Owner = nullptr;
  bool Internal = false;  // the server's own reads pass the access rules
  // Keyed by SQL text; std::less<> lets Query look up a plain C string without building a
  // std::string. The statements belong to this object.
  std::map<std::string, sqlite3_stmt*, std::less<>> Statements;
  // The market destinations in priority order (every row of a report asks
  // for them).
  struct Destination {
    std::string Sigla;
    // An unset bound does not restrict: the column was NULL.
    std::optional<double> Minimum;
    std::optional<double> Limit;
  };
  std::vector<Destination> Destinations;
  ReadStamp DestinationsRead;
  // A table read whole once enough records were asked for (a report's rows
  // ask for all of them, run after run): a record read alone costs about
  // what 30 rows of a whole scan do, so a long table is never read whole
  // for a few records.
  struct WholeRead {
    ReadStamp Stamp;  // of the count, and of the rows once read
    // Counted since the stamp was last taken anew; WholeTableReady resets it together with the
    // other fields.
    std::int64_t Calls = 0;
    std::int64_t CallsBeforeRead = 0;
    bool Read = false;
  };
  // Whole tables are kept as sorted arrays of small records: a read-ahead
  // connection keeps its own, and maps of vectors took three times the room.
  // The anomalies by slaughter record, each record's in recording order; the
  // texts are indexes into `AnomalyTexts`.
  struct Anomaly {
    // A double so that it compares directly with the argument's AsFloat; whole numbers are exact
    // up to 2^53.
    double Record = 0;
    std::uint32_t Point = 0;
    std::uint32_t Code = 0;
    std::int32_t Band = -1;  // none
  };
  std::vector<Anomaly> Anomalies;
  std::vector<std::string> AnomalyTexts;
  WholeRead AnomaliesRead;
  // The measured pH values by slaughter record, with their band.
  struct Measurement {
    double Record = 0;
    double Ph = 0;
    // 1 answers to band A and 2 to band B in ConcatenaDestino; a NULL band reads as 0.
    int Band = 0;
  };
  std::vector<Measurement> Measurements;
  WholeRead MeasurementsRead;

  // sqlite3_close answers SQLITE_BUSY while prepared statements remain, so this state must be
  // released before the database handle is closed.
  ~ServerSession() {
    for (auto& [sql, statement] : Statements)
      sqlite3_finalize(statement);
  }
};

// Creates the state on first use and returns the same object afterwards. The cast holds only as
// long as nothing else puts another type into ServerState.
ServerSession& StateOf(Session& session) {
  if (!session.ServerState) {
    auto state = std::make_shared<ServerSession>();
    state->Owner = &session;
    session.ServerState = state;
  }
  return *static_cast<ServerSession*>(session.ServerState.get());
}

// Runs one of the server's own queries with its arguments bound; calls
// `row` for each row.
template <class Row>
void Query(Session& session, const char* sql, const std::vector<Variant>& arguments, Row&& row) {
  ServerSession& state = StateOf(session);
  sqlite3* db = session.Database;
  // Each SQL text is compiled once per session and then reused. Callers should pass fixed texts
  // with placeholders: values written into the text would add a cache entry for each value.
  auto found = state.Statements.find(sql);
  if (found == state.Statements.end()) {
    sqlite3_stmt* statement = nullptr;
    // SQLite asks the authorizer while it compiles, and this flag lets the server's own reads of
    // PLANTDB tables through. It is cleared before the result is checked, so the throw below
    // cannot leave it set.
    state.Internal = true;
    const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    state.Internal = false;
    if (rc != SQLITE_OK) {
      sqlite3_finalize(statement);
      throw Error(sqlite3_errmsg(db));
    }
    found = state.Statements.emplace(sql, statement).first;
  }
  sqlite3_stmt* statement = found->second;
  // Binding to a statement that is still being stepped fails, and a `row` callback that threw last
  // time leaves it in that state. For the same reason `row` must not run the same SQL through
  // Query: it would reset the statement this loop is stepping.
  sqlite3_reset(statement);
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    const Variant& value = arguments[i];
    if (value.IsNull()) {
      sqlite3_bind_null(statement, index);
    } else if (value.IsText()) {
      const std::string text = value.AsString();
      // SQLITE_TRANSIENT makes SQLite take its own copy, since `text` is gone at the end of this
      // branch, before the first step.
      sqlite3_bind_text(statement, index, text.c_str(), static_cast<int>(text.size()),
                        SQLITE_TRANSIENT);
    } else {
      sqlite3_bind_double(statement, index, value.AsFloat());
    }
  }
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
    row(statement);
  // Ends the read at once instead of holding it open until the next use. After a failed step the
  // reset reports the same error, so the message below still describes it.
  sqlite3_reset(statement);
  if (rc != SQLITE_DONE) throw Error(sqlite3_errmsg(db));
}

// A NULL column reads as an empty string; callers that must tell the two apart check
// sqlite3_column_type first.
std::string Text(sqlite3_stmt* statement, int column) {
  const auto* text = sqlite3_column_text(statement, column);
  return text == nullptr ? std::string() : reinterpret_cast<const char*>(text);
}

// The stored hash of a user or role, if there is one.
std::optional<PasswordHash> StoredHash(Session& session, const char* sql, const std::string& name) {
  std::optional<PasswordHash> stored;
  Query(session, sql, {Variant::String(name)}, [&](sqlite3_stmt* s) {
    PasswordHash hash;
    const auto* salt = static_cast<const std::uint8_t*>(sqlite3_column_blob(s, 0));
    // The blob pointers last only until the next step, so the bytes are copied here. A NULL or
    // empty blob comes as a null pointer with 0 bytes and gives an empty vector; VerifyPassword
    // refuses an empty hash.
    hash.Salt.assign(salt, salt + sqlite3_column_bytes(s, 0));
    const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(s, 1));
    hash.Hash.assign(bytes, bytes + sqlite3_column_bytes(s, 1));
    hash.Iterations = sqlite3_column_int(s, 2);
    stored = std::move(hash);
  });
  return stored;
}

// The two prefixes take in KARVO itself and schemas such as KARVO_PEC and KARVO_VEN. PLANTDB
// tables do not match, so Authorize tests for them separately.
bool IsPlantTable(std::string_view table) {
  return table.starts_with("KARVO.") || table.starts_with("KARVO_");
}

// Access rules: the server's own tables are never readable by statements,
// the plant schemas need the role, and only the scratch table may change.
int Refuse(Session& session, std::string message) {
  // SQLITE_DENY makes the compilation fail; the Oracle-style message travels beside it in the
  // session, because the SQLite code carries no text of its own.
  session.Refusal = std::move(message);
  return SQLITE_DENY;
}

int Authorize(void* context, int action, const char* first, const char* /*second*/,
              const char* /*database*/, const char* /*trigger*/) {
  auto* state = static_cast<ServerSession*>(context);
  if (state->Internal || state->Owner->DriverRead) return SQLITE_OK;
  Session& session = *state->Owner;
  const std::string table = first == nullptr ? std::string() : first;
  // Looked up at each call, so a change of roles counts for the next statement compiled.
  const bool hasRole = session.Roles.count(kRole) > 0;
  switch (action) {
    case SQLITE_READ:
      // A table the user may not see does not exist, as far as it knows.
      if (table.starts_with("PLANTDB.") || (IsPlantTable(table) && !hasRole)) {
        return Refuse(session, "ORA-00942: table or view does not exist (" + table + ")");
      }
      return SQLITE_OK;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
      // The order of the tests picks the message. Without the role a plant table, the scratch
      // table included, seems absent; with the role, writes to other plant tables lack privileges,
      // as do writes to PLANTDB tables with or without it.
      if (table == "KARVO.CLAUSULA_IN" && hasRole) return SQLITE_OK;
      if (!hasRole && IsPlantTable(table)) {
        return Refuse(session, "ORA-00942: table or view does not exist (" + table + ")");
      }
      return Refuse(session, "ORA-01031: insufficient privileges");
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_ALTER_TABLE:
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
      return Refuse(session, "ORA-01031: insufficient privileges");
    default:
      // Selects and function calls raise actions of their own that end here; the columns they read
      // are still judged under SQLITE_READ.
      return SQLITE_OK;
  }
}

// Returning normally accepts the login; each refusal is a throw. The steps run from the file to
// the user table to the password, so that each failure gets its own message.
void Login(SqliteConnection& connection, const std::string& user, const std::string& password) {
  Session& session = connection.GetSession();
  // An empty file opens as a new, empty database: no plant in it.
  const char* file = sqlite3_db_filename(session.Database, "main");
  std::error_code unreadable;
  // A database without a file has an empty name and skips this test. The error_code form does not
  // throw, and a file whose size cannot be read goes on to the query below.
  if (file != nullptr && *file != '\0' &&
      std::filesystem::file_size(platform::PathFromUtf8(file), unreadable) == 0 && !unreadable) {
    throw Error("O arquivo da planta \"" + std::string(file) + "\" está vazio.");
  }
  std::optional<PasswordHash> stored;
  try {
    // The name is looked up in upper case, so its letter case does not matter at login; the
    // password is compared as typed.
    stored =
        StoredHash(session, "SELECT SALT, HASH, ITERACOES FROM \"PLANTDB.USUARIO\" WHERE NOME = ?",
                   platform::UpperCase(user));
  } catch (const Error&) {
    // Not a plant database at all.
    throw Error("ORA-12154: TNS:could not resolve the connect identifier");
  }
  // An unknown user and a wrong password get the same message, so it does not tell which names
  // exist.
  if (!stored || !VerifyPassword(password, *stored)) {
    throw Error("ORA-01017: invalid username/password; logon denied");
  }
}

// Only decides whether the role may be taken: a normal return is the consent, and session.Roles is
// not changed here.
void SetRole(SqliteConnection& connection, const std::string& role, const std::string* password) {
  if (platform::UpperCase(role) != kRole) {
    throw Error("ORA-01924: role '" + role + "' not granted or does not exist");
  }
  const auto stored =
      StoredHash(connection.GetSession(),
                 "SELECT SALT, HASH, ITERACOES FROM \"PLANTDB.PAPEL\" WHERE NOME = ?", kRole);
  // The null tests must come first, since the last operand dereferences both.
  if (password == nullptr || !stored || !VerifyPassword(*password, *stored)) {
    throw Error(std::string("ORA-01979: missing or invalid password for role '") + kRole + "'");
  }
}

void OpenSession(SqliteConnection& connection) {
  // The scratch table has to come before the authorizer, which refuses to let statements create
  // tables. The authorizer gets a raw pointer to the state, so the state must live as long as
  // statements can be compiled on this connection.
  connection.ExecuteNative(std::string(ScratchTableScript()));
  ServerSession& state = StateOf(connection.GetSession());
  sqlite3_set_authorizer(connection.Native(), Authorize, &state);
}

Variant Null() {
  return Variant::Null();
}

// A missing or NULL argument means "AB", both half carcasses. Others are trimmed and put in upper
// case, so " a " becomes "A".
std::string BandCode(const std::vector<Variant>& a, std::size_t index) {
  return a.size() > index && !a[index].IsNull()
             ? platform::UpperCase(platform::Trim(a[index].AsString()))
             : std::string("AB");
}

// Sorts a whole table's rows by slaughter record, each record's rows in the
// order they were read.
template <class Rows>
void SortByRecord(Rows& rows) {
  // Must be stable: anomalies arrive in recording order, and a plain sort could swap the codes of
  // one record.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& x, const auto& y) { return x.Record < y.Record; });
  // The arrays are kept across runs, so the spare capacity left by push_back is given back.
  rows.shrink_to_fit();
}

// The rows of one slaughter record in a table sorted by SortByRecord.
template <class Row>
std::span<const Row> RecordsOf(const std::vector<Row>& rows, double record) {
  // Needs the order made by SortByRecord. In records 5, 7, 7, 9 the key 7 gives positions 1 and 2,
  // while 8 stops at the 9 and gives an empty span. The span points into the vector and is invalid
  // after the next load.
  const auto first = std::lower_bound(rows.begin(), rows.end(), record,
                                      [](const Row& row, double key) { return row.Record < key; });
  auto last = first;
  while (last != rows.end() && last->Record == record)
    ++last;
  return {first, last};
}

// True once `read` holds its whole table: counts this call and, when the
// calls since the stored tables last changed pass a thirtieth of the table's
// rows (`countSql`), reads it (`load`).
template <class Load>
bool WholeTableReady(Session& session, ServerSession::WholeRead& read, const char* countSql,
                     Load&& load) {
  // A stamp that no longer holds throws away the count and the Read flag, so the array is loaded
  // afresh before it is used again. Outside a statement run nothing could be reused, so the caller
  // reads its record alone.
  if (!read.Stamp.Holds(session)) {
    if (session.StatementRuns == 0) return false;
    read = {};
    read.Stamp.Take(session);
    std::int64_t rows = 0;  // about as many as the rowids span
    Query(session, countSql, {}, [&](sqlite3_stmt* s) { rows = sqlite3_column_int64(s, 0); });
    // With 6000 rows the limit is 200: calls 1 to 200 read their record alone and call 201 loads
    // the table. With 1500 rows, 1500 / 30 = 50 is raised to 64. An empty table has a NULL span,
    // which reads as 0 and also gives 64.
    read.CallsBeforeRead = std::max<std::int64_t>(64, rows / 30);
  }
  if (read.Read) return true;
  if (++read.Calls <= read.CallsBeforeRead) return false;
  load();
  // Set only after `load` returns: if it throws, the next call loads again, which is why the
  // loaders clear their arrays first.
  read.Read = true;
  return true;
}

// Lists, in priority order, the destinations whose pH range takes all measured values of the
// chosen half carcasses. NULL means that nothing was measured, "SEM DESTINO" that values exist but
// no destination takes them.
Variant ConcatenaDestino(Session& session, const std::vector<Variant>& a) {
  if (a.empty() || a[0].IsNull()) return Null();
  const std::string band = BandCode(a, 1);
  std::vector<double> ph;
  auto consider = [&](int halfBand, double value) {
    // A band other than AB, A or B matches no value, so the result is NULL.
    if (band == "AB" || (band == "A" && halfBand == 1) || (band == "B" && halfBand == 2)) {
      ph.push_back(value);
    }
  };
  ServerSession& state = StateOf(session);
  const bool whole =
      a[0].IsNumeric() &&
      WholeTableReady(
          session, state.MeasurementsRead,
          "SELECT MAX(rowid) - MIN(rowid) + 1 FROM \"KARVO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM\"",
          [&] {
            state.Measurements.clear();
            Query(session,
                  "SELECT ID_REGISTRO_ABATE, BANDA, VALOR_PH FROM "
                  "\"KARVO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM\" WHERE ID_REGISTRO_ABATE IS NOT "
                  "NULL AND VALOR_PH IS NOT NULL",
                  {}, [&](sqlite3_stmt* s) {
                    // The fields are Record, Ph, Band but the query gives record, band, pH; hence
                    // the column order 0, 2, 1.
                    state.Measurements.push_back({sqlite3_column_double(s, 0),
                                                  sqlite3_column_double(s, 2),
                                                  sqlite3_column_int(s, 1)});
                  });
            SortByRecord(state.Measurements);
          });
  if (whole) {
    for (const ServerSession::Measurement& measurement :
         RecordsOf(state.Measurements, a[0].AsFloat()))
      consider(measurement.Band, measurement.Ph);
  } else {
    // Must pick the same values as the array does, since one report can get some rows from here
    // and later ones from there.
    Query(session,
          "SELECT BANDA, VALOR_PH FROM \"KARVO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM\" "
          "WHERE ID_REGISTRO_ABATE = ? AND VALOR_PH IS NOT NULL",
          {a[0]}, [&](sqlite3_stmt* s) {
            consider(sqlite3_column_int(s, 0), sqlite3_column_double(s, 1));
          });
  }
  if (ph.empty()) return Null();
  // Read whole at the first need, without the call count used for the measurements and anomalies.
  if (!state.DestinationsRead.Holds(session)) {
    state.Destinations.clear();
    Query(session,
          "SELECT SIGLA, MINIMO_PH, LIMITE_PH FROM \"KARVO_PEC.DESTINO_ABATE\" WHERE ATIVO = 1 AND "
          "TIPO_DESTINO = 'P' AND CLASSIFICACAO_RASTREABILIDADE IS NOT NULL ORDER BY PRIORIDADE",
          {}, [&](sqlite3_stmt* s) {
            ServerSession::Destination destination{Text(s, 0), std::nullopt, std::nullopt};
            if (sqlite3_column_type(s, 1) != SQLITE_NULL) {
              destination.Minimum = sqlite3_column_double(s, 1);
            }
            if (sqlite3_column_type(s, 2) != SQLITE_NULL) {
              destination.Limit = sqlite3_column_double(s, 2);
            }
            state.Destinations.push_back(std::move(destination));
          });
    // Stamped once the rows are in, so that a read that throws is not taken for a finished one.
    state.DestinationsRead.Take(session);
  }
  std::string text;
  for (const ServerSession::Destination& destination : state.Destinations) {
    bool fits = true;
    for (const double value : ph) {
      // One value out of range rules the destination out. With 5.7 and 6.1 measured and a limit of
      // 5.9, band AB fails on 6.1, while band A, if it holds only the 5.7, fits. Both bounds are
      // inclusive, and the 1e-9 keeps a value equal to a bound from being lost to rounding.
      if ((destination.Minimum && value < *destination.Minimum - 1e-9) ||
          (destination.Limit && value > *destination.Limit + 1e-9)) {
        fits = false;
        break;
      }
    }
    if (fits) text += (text.empty() ? "" : ", ") + destination.Sigla;
  }
  return Variant::String(text.empty() ? "SEM DESTINO" : text);
}

// Loads the anomalies with each distinct text stored once. Points, codes and bands share one list:
// rows (P1, X) and (P1, Y) without a band give the texts P1, X, Y and the index pairs 0, 1 and 0,
// 2.
bool AnomalyIndexReady(Session& session) {
  ServerSession& state = StateOf(session);
  return WholeTableReady(
      session, state.AnomaliesRead,
      "SELECT MAX(rowid) - MIN(rowid) + 1 FROM \"KARVO_PEC.HISTORICO_ANOMALIA\"", [&] {
        state.Anomalies.clear();
        state.AnomalyTexts.clear();
        std::unordered_map<std::string, std::uint32_t> texts;
        const auto textIndex = [&](std::string text) {
          // The current size is the index a new text will get; for a known text try_emplace
          // ignores it and returns the entry already there. The key is a copy, so `text` can still
          // be moved below.
          const auto [found, added] =
              texts.try_emplace(text, static_cast<std::uint32_t>(state.AnomalyTexts.size()));
          if (added) state.AnomalyTexts.push_back(std::move(text));
          return found->second;
        };
        Query(session,
              "SELECT ID_REGISTRO_ABATE, PONTO_CONTROLE, BANDA, CODIGO_MOTIVO FROM "
              "\"KARVO_PEC.HISTORICO_ANOMALIA\" WHERE ID_REGISTRO_ABATE IS NOT NULL AND "
              "PONTO_CONTROLE IS NOT NULL ORDER BY ID_HISTORICO_ANOMALIA",
              {}, [&](sqlite3_stmt* s) {
                ServerSession::Anomaly anomaly;
                anomaly.Record = sqlite3_column_double(s, 0);
                anomaly.Point = textIndex(Text(s, 1));
                anomaly.Code = textIndex(Text(s, 3));
                // A NULL band keeps -1, which sets it apart from an empty text.
                if (sqlite3_column_type(s, 2) != SQLITE_NULL)
                  anomaly.Band = static_cast<std::int32_t>(textIndex(Text(s, 2)));
                state.Anomalies.push_back(anomaly);
              });
        SortByRecord(state.Anomalies);
      });
}

// Joins the reason codes of one record at one control point with commas, in recording order, or
// gives NULL if there are none. The record, point and band are arguments 0, 1 and 4.
Variant ConcatenaAnomalias(Session& session, const std::vector<Variant>& a) {
  if (a.size() < 2 || a[0].IsNull() || a[1].IsNull()) return Null();
  const std::string band = BandCode(a, 4);
  std::string codes;
  const std::string point = a[1].AsString();
  if (a[0].IsNumeric() && !point.empty() && AnomalyIndexReady(session)) {
    const ServerSession& state = StateOf(session);
    const std::vector<std::string>& texts = state.AnomalyTexts;
    for (const ServerSession::Anomaly& anomaly : RecordsOf(state.Anomalies, a[0].AsFloat())) {
      if (texts[anomaly.Point] != point) continue;
      // The test for a negative band must come before the lookup, as -1 is no valid index. An
      // anomaly without a band therefore counts only under AB: codes X for A, Y without band and Z
      // for B give "X,Y,Z" for AB but "X" for A.
      if (band != "AB" && (anomaly.Band < 0 || texts[anomaly.Band] != band)) continue;
      if (!codes.empty()) codes += ',';
      codes += texts[anomaly.Code];
    }
    return codes.empty() ? Null() : Variant::String(codes);
  }
  // Keeps the rules of the loop above: BANDA = ? is not true for a NULL band, and the order is
  // again the recording order. The band is bound twice, once for each placeholder.
  Query(session,
        "SELECT CODIGO_MOTIVO FROM \"KARVO_PEC.HISTORICO_ANOMALIA\" WHERE ID_REGISTRO_ABATE = ? "
        "AND PONTO_CONTROLE = ? AND (? = 'AB' OR BANDA = ?) ORDER BY ID_HISTORICO_ANOMALIA",
        {a[0], Variant::String(a[1].AsString()), Variant::String(band), Variant::String(band)},
        [&](sqlite3_stmt* s) { codes += (codes.empty() ? "" : ",") + Text(s, 0); });
  return codes.empty() ? Null() : Variant::String(codes);
}

// The SQL must take the batch id as its one placeholder and give the text in column 0. A batch
// without a row leaves `text` unset and gives NULL.
Variant BatchText(Session& session, const char* sql, const std::vector<Variant>& a) {
  if (a.empty() || a[0].IsNull()) return Null();
  std::optional<std::string> text;
  Query(session, sql, {a[0]}, [&](sqlite3_stmt* s) { text = Text(s, 0); });
  return text ? Variant::String(*text) : Null();
}

}  // namespace

void RegisterPlantServer(db::sqlite::SqliteDriver& driver) {
  driver.SetLoginCheck(Login);
  driver.SetRoleCheck(SetRole);
  driver.SetConnectionHook(OpenSession);
  // The packages read stored tables and the session's settings, never the
  // session's scratch lists: a statement calling them reads those lists only
  // where its text does.
  const auto function = [&driver](const char* name, ValueKind result,
                                  db::sqlite::ScalarFunction body) {
    // `driver` is captured by reference, so this helper must not be kept beyond
    // RegisterPlantServer; the bodies it registers do not hold that reference.
    driver.RegisterFunction(name, result, std::move(body),
                            db::sqlite::FunctionReads::StoredTablesOnly);
  };

  driver.RegisterProcedure("KARVO.SET_NLS_PARAMETERS", [](Session& s, const std::vector<Variant>&) {
    s.NlsDateFormat = "DD/MM/YYYY";
    s.Numeric = {',', '.'};
  });
  driver.RegisterProcedure(
      "KARVO.PKG_KARVO.SET_EMPRESA", [](Session& s, const std::vector<Variant>& a) {
        // A missing or NULL company clears the choice, and GET_EMPRESA then answers NULL, as it
        // does before the first call.
        s.Values["KARVO.PKG_KARVO.EMPRESA"] =
            a.empty() || a[0].IsNull() ? Null() : Variant::Double(a[0].AsFloat());
      });
  function("KARVO.PKG_KARVO.GET_EMPRESA", ValueKind::Number,
           [](Session& s, const std::vector<Variant>&) {
             const auto found = s.Values.find("KARVO.PKG_KARVO.EMPRESA");
             return found == s.Values.end() ? Null() : found->second;
           });
  function("KARVO.PERMISSAO_EMPRESA", ValueKind::Number,
           [](Session& s, const std::vector<Variant>& a) {
             // The answer is 1 or 0 and not NULL, so a condition comparing it with 1 is plainly
             // false for a NULL company.
             if (a.empty() || a[0].IsNull()) return Variant::Int64(0);
             bool granted = false;
             Query(s,
                   "SELECT 1 FROM \"PLANTDB.PERMISSAO_EMPRESA\" WHERE USUARIO = ? "
                   "AND CODIGO_EMPRESA = ?",
                   {Variant::String(s.User), a[0]}, [&](sqlite3_stmt*) { granted = true; });
             return Variant::Int64(granted ? 1 : 0);
           });
  function("KARVO.DIFERENCA_DATA_HORA", ValueKind::Number,
           [](Session&, const std::vector<Variant>& a) {
             if (a.size() < 2 || a[0].IsNull() || a[1].IsNull()) return Null();
             // The order of the two times does not matter: the result has no sign.
             return Variant::Double(std::fabs(a[1].AsFloat() - a[0].AsFloat()));
           });
  function("KARVO.HORAS", ValueKind::Number, [](Session&, const std::vector<Variant>& a) {
    if (a.empty() || a[0].IsNull()) return Null();
    // Rounding to whole minutes comes before the split, so the decimals cannot reach 60: 0.0416 *
    // 1440 = 59.904 becomes 60 minutes and gives 1.00, not 0.60.
    const long minutes = std::lround(std::fabs(a[0].AsFloat()) * 1440.0);
    // Hours before the decimal point, minutes as two digits after it: 0.40625 days are 585
    // minutes, 585 / 60 = 9 and 585 % 60 = 45, giving 9.45 for 9 h 45 min. Such values must not be
    // added as plain numbers. The split uses the absolute value, and the sign is put back on
    // return.
    const double value =
        static_cast<double>(minutes / 60) + static_cast<double>(minutes % 60) / 100.0;
    return Variant::Double(a[0].AsFloat() < 0 ? -value : value);
  });
  function("KARVO_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO", ValueKind::Text, ConcatenaDestino);
  function("KARVO_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL", ValueKind::Text,
           ConcatenaAnomalias);
  // Goes from the batch through its cattle purchase order to the owner, as the next function does
  // to the farm. These are inner joins, so a batch lacking any link of the chain has no row and
  // gives NULL.
  function("KARVO_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE", ValueKind::Text,
           [](Session& s, const std::vector<Variant>& a) {
             return BatchText(s,
                              "SELECT E.NOME FROM \"KARVO_PEC.LOTE_ABATE\" L JOIN "
                              "\"KARVO_PEC.ORDEM_COMPRA_GADO\" O USING "
                              "(ID_ORDEM_COMPRA_GADO) JOIN \"KARVO_VEN.ENTIDADE\" E "
                              "ON E.ID_ENTIDADE = O.ID_ENTIDADE_PECUARISTA WHERE "
                              "L.ID_LOTE_ABATE = ?",
                              a);
           });
  function("KARVO_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE", ValueKind::Text,
           [](Session& s, const std::vector<Variant>& a) {
             return BatchText(s,
                              "SELECT P.NOME FROM \"KARVO_PEC.LOTE_ABATE\" L JOIN "
                              "\"KARVO_PEC.ORDEM_COMPRA_GADO\" O USING "
                              "(ID_ORDEM_COMPRA_GADO) JOIN "
                              "\"KARVO_PEC.PROPRIEDADE_RURAL\" P USING "
                              "(ID_PROPRIEDADE_RURAL) WHERE L.ID_LOTE_ABATE = ?",
                              a);
           });
}

}  // namespace r10::plantdb
