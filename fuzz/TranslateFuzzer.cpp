// Any text given to the embedded engine as a statement must come back as a
// prepared translation or a clean r10::Error: never a crash, a hang or a
// leak. Each input is translated and prepared (not run) on a connection
// whose catalog knows a few tables and server functions.
//
// R10_FUZZ_SEEDS=<dir> makes the first run write seed statements there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "db/Connection.h"
#include "db/sqlite/SqliteDriver.h"
#include "platform/Error.h"

namespace {

using r10::db::Variant;
using r10::db::sqlite::Session;
using r10::db::sqlite::SqliteConnection;
using r10::db::sqlite::SqliteDriver;
using r10::db::sqlite::ValueKind;

const char* const kSeeds[] = {
    "SELECT a.id, b.st FROM a, b WHERE a.id = b.a_id(+) AND b.k(+) = 5 ORDER BY a.id DESC",
    "SELECT DECODE(s, 'M', 'MACHO', '') x, NVL(k, 0), SUBSTR(s, 0, 40) FROM b",
    "SELECT * FROM (SELECT COUNT(*) OVER (PARTITION BY st ORDER BY st) / 2 n FROM b) v",
    "SELECT TO_CHAR(k, 'FM999G999G999D90') || ' - ' || TRIM(USER) FROM b WHERE d = '07/10/2024'",
    "SELECT DISTINCT T.*, MAX(T.ID) OVER(PARTITION BY T.ID ORDER BY T.ID) FROM (SELECT id FROM a "
    "UNION ALL SELECT a_id FROM b) T",
    "SELECT K.P.F(1, 'x') FROM DUAL WHERE EXISTS (SELECT 1 FROM b WHERE b.a_id IN (1, 2))",
    "SELECT SYSDATE \"Data\" FROM DUAL",
    "DELETE b x WHERE x.k BETWEEN :a AND :b",
    "INSERT INTO b (a_id, st, k, d) VALUES (:x, 'A', 3/2, '01/01/2024')",
    "UPDATE b SET k = k + 1 WHERE st LIKE 'A%' ESCAPE '\\'",
    "BEGIN K.P.PROC(:v, 1 + 2); K.P.PROC(2); END;",
    "SET ROLE R IDENTIFIED BY SECRET",
    "SELECT CASE WHEN a.id > 1 THEN 'x' ELSE NULL END FROM a GROUP BY 1 HAVING COUNT(*) > 0",
    "SELECT * FROM (\nSELECT 0 SEL, a.id \"Código\" FROM a -- c\n) T \n/* Clausula WHERE */\n"
    "WHERE Upper(\"Código\") LIKE '%1%' \n/* Clausula ORDER BY */\n AND 1 = 1 ",
};

SqliteConnection* Connection() {
  static std::unique_ptr<r10::db::DriverConnection> connection = [] {
    auto driver = std::make_shared<SqliteDriver>();
    driver->SetClock([] { return 45572.5; });
    driver->RegisterFunction("K.P.F", ValueKind::Text, [](Session&, const std::vector<Variant>&) {
      return Variant::String("x");
    });
    driver->RegisterFunction("K.P.G", ValueKind::Number, [](Session&, const std::vector<Variant>&) {
      return Variant::Int64(1);
    });
    driver->RegisterProcedure("K.P.PROC", [](Session&, const std::vector<Variant>&) {});
    driver->SetRoleCheck([](Session&, const std::string&, const std::string*) {});
    r10::db::ConnectionParams params;
    auto opened = driver->Connect({":memory:", "fuzz", "", &params});
    static_cast<SqliteConnection&>(*opened).ExecuteNative(
        "CREATE TABLE \"A\" (ID NUMBER(5), FLAG VARCHAR2(1));"
        "CREATE TABLE \"B\" (A_ID NUMBER(5), ST VARCHAR2(1), K NUMBER(10,2), D DATE, S "
        "VARCHAR2(9));"
        "CREATE TABLE \"KARVO.CLAUSULA_IN\" (CHAVE NUMBER, NUMERO NUMBER, DATA DATE, CARACTER "
        "VARCHAR2(100));");
    if (const char* dir = std::getenv("R10_FUZZ_SEEDS")) {
      int n = 0;
      for (const char* seed : kSeeds) {
        std::ofstream(std::string(dir) + "/seed" + std::to_string(n++) + ".sql") << seed;
      }
    }
    return opened;
  }();
  return static_cast<SqliteConnection*>(connection.get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 20000) return -1;
  SqliteConnection* connection = Connection();
  const std::string sql(reinterpret_cast<const char*>(data), size);
  try {
    connection->TranslatedText(sql);
  } catch (const r10::Error&) {
    // A clean refusal is a correct answer.
  }
  return 0;
}
