// Oracle statement to SQLite statement. The parse tree is walked with the
// tables' columns at hand (from the catalog), so that Oracle's implicit
// conversions, its NULL rules and its result column names can be
// reproduced (docs/oracle-dialect.md lists the rules).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/sqlite/Ast.h"

namespace r10::db::sqlite {

enum class ValueKind { Unknown, Number, Text, Date, Blob };

// The kind of a declared column type (NUMBER(5,2) -> Number, DATE -> Date...).
ValueKind KindOfDeclType(std::string_view declType);

struct CatalogColumn {
  std::string Name;      // as stored (upper case for unquoted Oracle names)
  std::string DeclType;  // as declared, e.g. NUMBER(10,2)
};

struct FunctionInfo {
  std::string SqlName;  // the SQLite function that answers it
  ValueKind Result = ValueKind::Unknown;
  // False for a function known to read only stored tables and the session's
  // settings, never the session's own tables.
  bool MayReadSessionTables = true;
};

// What the translator needs to know of the database.
class Catalog {
 public:
  virtual ~Catalog() = default;
  // The columns of a table by its canonical name (KARVO_PEC.DIA); false when
  // the table does not exist.
  virtual bool TableColumns(const std::string& table, std::vector<CatalogColumn>& columns) = 0;
  // A function registered from outside by canonical name, or null.
  virtual const FunctionInfo* FindFunction(const std::string& name) = 0;
  // Whether the table is one of the session's own.
  virtual bool IsSessionTable(const std::string& /*table*/) { return false; }
  // The columns of each of the table's indexes, in index order.
  virtual std::vector<std::vector<std::string>> TableIndexes(const std::string& /*table*/) {
    return {};
  }
};

struct OutputColumn {
  std::string Name;
  ValueKind Kind = ValueKind::Unknown;
};

struct TranslatedCall {
  std::string Procedure;  // canonical name
  std::string ArgsSql;    // SELECT of the arguments, empty without arguments
  std::size_t ArgCount = 0;
};

struct Translation {
  StatementKind Kind = StatementKind::Select;
  std::string Sql;                      // SELECT, INSERT, UPDATE, DELETE
  std::vector<OutputColumn> Columns;    // SELECT
  std::vector<std::string> ParamNames;  // ?1, ?2... in order, upper case
  std::string Target;                   // INSERT, UPDATE, DELETE: the canonical table
  std::vector<TranslatedCall> Calls;    // anonymous block
  std::string Role;                     // SET ROLE
  std::string RolePassword;
  bool RoleHasPassword = false;
  // SELECT: where it reads the session's own tables. Each read comes with
  // the tests `:P = n` that AND it in: a run whose value of P is another
  // number leaves that read out, whatever the table holds. A call of a
  // registered function that may read the session's tables counts as a
  // read of them all (CallsRegistered).
  struct Guard {
    std::string Param;  // upper case
    double Number = 0;
  };
  std::vector<std::vector<Guard>> SessionReads;
  bool CallsRegistered = false;
};

// Raises r10::Error "ORA-xxxxx: ... (line L, column C)" for text the dialect
// does not accept.
Translation Translate(std::string_view sql, Catalog& catalog);

// The table name SQLite knows an Oracle table by: "SCHEMA.TABLE" quoted.
std::string SqliteTableName(const std::string& canonicalTable);

}  // namespace r10::db::sqlite
