// Any text given to the embedded engine as a statement must come back as a
// prepared translation or a clean r10::Error: never a crash, a hang or a
// leak. Each input is translated and prepared (not run) on a connection
// whose catalog knows a few tables and server functions.
//
// Seed statements: fuzz/corpus/translate_fuzzer.
#include <cstddef>
#include <cstdint>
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
    driver->SetRoleCheck([](SqliteConnection&, const std::string&, const std::string*) {});
    r10::db::ConnectionParams params;
    auto opened = driver->Connect({":memory:", "fuzz", "", &params});
    static_cast<SqliteConnection&>(*opened).ExecuteNative(
        "CREATE TABLE \"A\" (ID NUMBER(5), FLAG VARCHAR2(1));"
        "CREATE TABLE \"B\" (A_ID NUMBER(5), ST VARCHAR2(1), K NUMBER(10,2), D DATE, S "
        "VARCHAR2(9));"
        "CREATE TABLE \"KARVO.CLAUSULA_IN\" (CHAVE NUMBER, NUMERO NUMBER, DATA DATE, CARACTER "
        "VARCHAR2(100));");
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
