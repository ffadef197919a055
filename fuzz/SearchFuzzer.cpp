// The search panel of the lookup dialogs puts what the user types into the
// dialog's statement. Whatever is typed, twice in a row as a user refines a
// search, the statement must stay one query over the same rows: it runs (or
// is refused cleanly), changes nothing, and finds the row holding exactly
// the typed value where the comparison says it should.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzCheck.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/sqlite/SqliteDriver.h"
#include "lookup/SearchClause.h"
#include "platform/Error.h"
#include "platform/FormatSettings.h"
#include "platform/Text.h"

namespace {

using r10::fuzz::Check;
namespace db = r10::db;
namespace lookup = r10::lookup;

constexpr const char* kColumns[] = {"NOME", "Có\"digo"};

db::Connection& Connection() {
  static std::unique_ptr<db::Connection> connection = [] {
    r10::platform::LibraryFormatSettings() = r10::platform::FormatSettings{};
    auto opened = std::make_unique<db::Connection>("fuzz");
    auto driver = std::make_shared<db::sqlite::SqliteDriver>();
    driver->SetClock([] { return 45572.5; });
    opened->SetDriver(driver);
    opened->SetDatabase(":memory:");
    opened->SetUserName("fuzz");
    opened->Open();
    static_cast<db::sqlite::SqliteConnection&>(opened->Handle())
        .ExecuteNative(
            "CREATE TABLE \"T\" (\"NOME\" VARCHAR2(4000), \"Có\"\"digo\" VARCHAR2(4000));");
    return opened;
  }();
  return *connection;
}

long long Rows(db::Connection& connection) {
  db::Query count(connection);
  count.SetSQL({"SELECT COUNT(*) FROM T"});
  count.Open();
  return count.Fields(0).AsInteger();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 2048) return -1;
  r10::fuzz::Reader in(data, size);
  const std::uint8_t choice = in.Byte();
  const std::string& operador = lookup::kOperadores[choice % lookup::kOperadores.size()];
  const auto mode = static_cast<lookup::TModoLetras>((choice >> 4) % 3);
  const std::uint8_t columnChoice = in.Byte();
  const bool ownColumn = columnChoice % 4 < 2;
  const std::string column = ownColumn ? kColumns[columnChoice % 2] : in.Text();
  const std::string first = in.Text();
  const std::string typed = in.Rest();

  // One row holding the value as the search compares it.
  std::string stored(r10::platform::Trim(typed));
  std::erase(stored, '\0');
  db::Connection& connection = Connection();
  auto& native = static_cast<db::sqlite::SqliteConnection&>(connection.Handle());
  native.ExecuteNative("DELETE FROM \"T\";");
  db::Query insert(connection);
  insert.SetSQL({"INSERT INTO T (NOME, \"Có\"\"digo\") VALUES (:A, :B)"});
  insert.ParamByName("A").SetValue(db::Variant::String(stored));
  insert.ParamByName("B").SetValue(db::Variant::String(stored));
  insert.ExecSQL();

  db::Query query(connection);
  query.SetSQL({"SELECT * FROM (", "SELECT NOME, \"Có\"\"digo\" FROM T", ")",
                lookup::kClausulaWhere, lookup::kClausulaOrderBy});
  long long found = -1;
  try {
    lookup::TrocaCondicao(query, lookup::LinhaCondicao(column, mode, operador, first));
    lookup::TrocaCondicao(query, lookup::LinhaCondicao(column, mode, operador, typed));
    lookup::TrocaOrdenacao(query, column);
    query.Open();
    found = 0;
    for (query.First(); !query.Eof(); query.Next())
      ++found;
    query.Close();
  } catch (const r10::Error&) {
    // A column the statement lacks, or text the engine cannot take.
    Check(!ownColumn || !r10::fuzz::ValidUtf8(typed) || !r10::fuzz::ValidUtf8(first),
          "valid text on a real column runs", typed);
  }
  Check(Rows(connection) == 1, "the search changes no row", typed);
  Check(found <= 1, "the search finds only rows of the statement", typed);

  const bool findsItself = operador == "=" || operador == "<=" || operador == ">=" ||
                           operador == "Contendo" || operador == "Iniciado" ||
                           operador == "Finalizado";
  if (ownColumn && mode == lookup::TModoLetras::Identico && findsItself && !stored.empty() &&
      r10::fuzz::ValidUtf8(typed) && r10::fuzz::ValidUtf8(first)) {
    Check(found == 1, "the typed value finds its row", typed);
  }
  return 0;
}
