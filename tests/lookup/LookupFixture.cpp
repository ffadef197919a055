/*
 * Opens a database session on a generated plant file and fills its scratch table with the rows a
 * test searches. The connection is opened on construction, so the other calls can use it at once.
 * Rows are written under one key, and the statement built for the dialogs reads that same key back
 * in NUMERO order. Error boxes come from the headless backend, not from the database.
 */
#include "LookupFixture.h"

#include "db/Query.h"
#include "platform/FormatSettings.h"
#include "session/Databases.h"
#include "session/ServerRoutines.h"

namespace r10::lookup::testing {

PlantSession::PlantSession() {
  platform::LibraryFormatSettings() = platform::FormatSettings{};
  db::Connection& connection = Connection();
  connection.SetDriver(session::DriverForServerName(plant.Path()));
  connection.SetDatabase(plant.Path());
  connection.SetUserName(test::PlantFile::kUser);
  connection.SetPassword(test::PlantFile::kPassword);
  connection.SetParam("DEFAULT COMPANY", "1");
  connection.Open();
}

void PlantSession::Rows(const std::vector<std::pair<double, std::string>>& rows) {
  // The key is cleared first, so a second call replaces the rows: after a fixture's own rows, {{7,
  // "Gil"}} leaves just one.
  session::LimpaClausulaIn(Connection(), kChaveTeste);
  db::Query insert(Connection());
  insert.SetSQL(
      {"INSERT INTO KARVO.CLAUSULA_IN (CHAVE, NUMERO, CARACTER) VALUES (:CHAVE, :NUMERO, "
       ":CARACTER)"});
  for (const auto& [number, text] : rows) {
    insert.ParamByName("CHAVE").SetValue(db::Variant::Integer(kChaveTeste));
    insert.ParamByName("NUMERO").SetValue(db::Variant::Double(number));
    insert.ParamByName("CARACTER").SetValue(db::Variant::String(text));
    insert.ExecSQL();
  }
}

std::string PlantSession::Sql(const std::string& columns, const std::string& where) {
  // The extra condition is pasted right after the key, so it must start with a blank and AND: "
  // AND 1 = 0" gives "CHAVE = 90 AND 1 = 0 ORDER BY NUMERO".
  return "SELECT " + columns +
         " FROM KARVO.CLAUSULA_IN WHERE CHAVE = " + std::to_string(kChaveTeste) + where +
         " ORDER BY NUMERO";
}

int PlantSession::Count(int key) {
  db::Query query(Connection());
  query.SetSQL({"SELECT COUNT(*) FROM KARVO.CLAUSULA_IN WHERE CHAVE = " + std::to_string(key)});
  query.Open();
  return query.Fields(0).AsInteger();
}

std::vector<std::string> LookupFixture::ErrorBoxes() const {
  std::vector<std::string> texts;
  for (const auto& box : backend.MessageBoxes.Shown()) {
    if (box.Kind == ui::MessageKind::Error) texts.push_back(box.Text);
  }
  return texts;
}

}  // namespace r10::lookup::testing
